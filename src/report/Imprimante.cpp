#include "Imprimante.h"

#include "PeintrePage.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

std::unique_ptr<IImprimante>& imprimanteInstallee() {
    static std::unique_ptr<IImprimante> imprimante;
    return imprimante;
}

// The margins the printer cannot print in, for the page layout it has now.
TMargesImpression MargesPeripherique(const QPrinter& imprimante) {
    QPageLayout disposition = imprimante.pageLayout();
    disposition.setUnits(QPageLayout::Millimeter);
    const QMarginsF minimum = disposition.minimumMargins();
    return {mm(minimum.left()), mm(minimum.top()), mm(minimum.right()), mm(minimum.bottom())};
}

} // namespace

IImprimante& IImprimante::courante() {
    std::unique_ptr<IImprimante>& installee = imprimanteInstallee();
    if (!installee)
        installee = std::make_unique<TImprimanteSysteme>();
    return *installee;
}

std::unique_ptr<IImprimante> IImprimante::installer(std::unique_ptr<IImprimante> imprimante) {
    std::unique_ptr<IImprimante> precedente = std::move(imprimanteInstallee());
    imprimanteInstallee() = std::move(imprimante);
    return precedente;
}

bool TImprimanteSysteme::imprimer(const TDocumentRapport& document, QWidget* parent) {
    if (document.pages.isEmpty())
        return false;
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(document.nomDocument);
    imprimante.setFullPage(true);
    imprimante.setPageLayout(document.pages.front().format.versQPageLayout());

    QPrintDialog dialogue(&imprimante, parent);
    dialogue.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setMinMax(1, document.nombrePages());
    if (dialogue.exec() != QDialog::Accepted)
        return false;
    if (imprimante.outputFormat() != QPrinter::NativeFormat || !imprimante.isValid())
        return false;

    int premiere = 1;
    int derniere = document.nombrePages();
    if (imprimante.printRange() == QPrinter::PageRange) {
        premiere = std::max(1, imprimante.fromPage());
        derniere = std::min(derniere, imprimante.toPage());
    }
    if (premiere > derniere)
        return false;
    imprimante.setPageLayout(document.pages[premiere - 1].format.versQPageLayout());
    QPainter peintre;
    if (!peintre.begin(&imprimante))
        return false;
    TPeintrePage rendu(peintre, TPeintrePage::resolution(imprimante.resolution()));
    for (int numero = premiere; numero <= derniere; ++numero) {
        const TPageRapport& page = document.pages[numero - 1];
        if (numero > premiere) {
            imprimante.setPageLayout(page.format.versQPageLayout());
            if (!imprimante.newPage())
                return false;
        }
        rendu.setMarges(MargesPeripherique(imprimante));
        rendu.peindre(page);
    }
    const bool termine = peintre.end() && imprimante.printerState() != QPrinter::Error &&
                         imprimante.printerState() != QPrinter::Aborted;
    // A document counts as printed only when all of it was: a range of pages is a reprint.
    return termine && premiere == 1 && derniere == document.nombrePages();
}
