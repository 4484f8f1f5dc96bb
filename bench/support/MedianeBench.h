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

// The median durations of `repetitions` runs of each action, in milliseconds, after one run of each that
// warms the caches. The runs alternate, so that a load of the machine weighs on all alike.
inline std::vector<double> MedianesAlternees(int repetitions,
                                             const std::vector<std::function<void()>>& actions) {
    std::vector<std::vector<double>> durees(actions.size());
    for (const auto& action : actions)
        action();
    for (int i = 0; i < repetitions; ++i) {
        for (std::size_t a = 0; a < actions.size(); ++a) {
            QElapsedTimer chrono;
            chrono.start();
            actions[a]();
            durees[a].push_back(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<double> medianes;
    for (std::vector<double>& d : durees) {
        std::sort(d.begin(), d.end());
        medianes.push_back(d.empty() ? 0.0 : d[d.size() / 2]);
    }
    return medianes;
}
