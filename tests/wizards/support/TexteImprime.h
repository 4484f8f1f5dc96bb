#pragma once

#include <QString>

#include <ostream>

// Texts read in the test reports as texts (the wizards' fixtures and report readers share it).
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}
