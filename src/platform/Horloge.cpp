/*
 * Gives the current date and time, or the fixed one held in a single process-wide variable while
 * that is valid.
 */
#include "Horloge.h"

namespace {

QDateTime& instantFixe() {
    static QDateTime instant;
    return instant;
}

} // namespace

QDateTime THorloge::Maintenant() {
    return instantFixe().isValid() ? instantFixe() : QDateTime::currentDateTime();
}

void THorloge::Fixer(const QDateTime& instant) {
    instantFixe() = instant;
}
