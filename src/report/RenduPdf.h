#pragma once

#include "PageRapport.h"

#include <QString>

// Writes the laid-out pages to a PDF file, each page with its own paper and orientation. For looking at
// documents and for tests: the application offers no printing to a file.
class TRenduPdf {
public:
    // False when the file cannot be written.
    static bool ecrire(const TDocumentRapport& document, const QString& chemin, int pointsParPouce = 600);
};
