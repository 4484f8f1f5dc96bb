/*
 * Paints the laid-out pages one after the other with a single painter, and returns false when the
 * painter cannot start or end on the file.
 */
#include "RenduPdf.h"

#include "PeintrePage.h"

#include <QPainter>
#include <QPdfWriter>

bool TRenduPdf::ecrire(const TDocumentRapport& document, const QString& chemin, int pointsParPouce) {
    QPdfWriter pdf(chemin);
    pdf.setResolution(pointsParPouce);
    pdf.setTitle(document.nomDocument);
    pdf.setCreator(QStringLiteral("Ordanel"));
    // The first page takes its layout before the painter begins; later ones get theirs just before
    // newPage, which applies it to the page it opens.
    if (!document.pages.isEmpty())
        pdf.setPageLayout(document.pages.front().format.versQPageLayout());
    QPainter peintre;
    if (!peintre.begin(&pdf))
        return false;
    TPeintrePage rendu(peintre, TPeintrePage::resolution(pdf.resolution()));
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            pdf.setPageLayout(document.pages[i].format.versQPageLayout());
            pdf.newPage();
        }
        rendu.peindre(document.pages[i]);
    }
    return peintre.end();
}
