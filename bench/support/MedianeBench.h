#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The median duration of `repetitions` runs of an action, in milliseconds, after one run that warms the
// server's and the program's caches.
inline double MedianeMs(int repetitions, const std::function<void()>& action) {
    action();
    std::vector<double> durees;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer chrono;
        chrono.start();
        action();
        durees.push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    }
    std::sort(durees.begin(), durees.end());
    return durees.empty() ? 0.0 : durees[durees.size() / 2];
}
