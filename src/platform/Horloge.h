#pragma once

#include <QDate>
#include <QDateTime>

// The run's clock: the real one, unless a test (or a demonstration) fixes the date and time it reads.
class THorloge {
public:
    static QDateTime Maintenant();
    static QDate Aujourdhui() { return Maintenant().date(); }
    // An invalid date and time goes back to the real clock.
    static void Fixer(const QDateTime& instant);
};
