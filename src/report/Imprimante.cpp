/*
 * Sends a laid-out document to a printer or a PDF file and reports the outcome as a state with a
 * cause. A caller takes the shared printer from courante() and calls imprimer(), which runs the
 * dialog, settles the page range, then paints page after page with one TPeintrePage on one
 * QPainter. Each page's layout is set before the page is started and the device margins are read
 * after it, since they depend on it.
 */
#include "Imprimante.h"

#include "PeintrePage.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// The one slot that courante() and installer() share; it stays empty until one of them fills it.
std::unique_ptr<IImprimante>& imprimanteInstallee() {
    static std::unique_ptr<IImprimante> imprimante;
    return imprimante;
}

// The margins the printer cannot print in, for the page layout it has now.
TMargesImpression MargesPeripherique(const QPrinter& imprimante) {
    // This is a copy, so the change of unit leaves the printer's own layout as it is.
    QPageLayout disposition = imprimante.pageLayout();
    disposition.setUnits(QPageLayout::Millimeter);
    const QMarginsF minimum = disposition.minimumMargins();
    return {mm(minimum.left()), mm(minimum.top()), mm(minimum.right()), mm(minimum.bottom())};
}

} // namespace

// Creates the system printer on first use and again after installer(nullptr). The slot keeps
// ownership, so a reference held across a call to installer() lives only as long as the owner that
// call hands back.
IImprimante& IImprimante::courante() {
    std::unique_ptr<IImprimante>& installee = imprimanteInstallee();
    if (!installee)
        installee = std::make_unique<TImprimanteSysteme>();
    return *installee;
}

std::unique_ptr<IImprimante> IImprimante::installer(std::unique_ptr<IImprimante> imprimante) {
    // The old printer is moved out first, because assigning over it would destroy it instead of
    // returning it.
    std::unique_ptr<IImprimante> precedente = std::move(imprimanteInstallee());
    imprimanteInstallee() = std::move(imprimante);
    return precedente;
}

TResultatImpression TImprimanteSysteme::imprimer(const TDocumentRapport& document, QWidget* parent) {
    using TEtat = TResultatImpression::TEtat;
    // front() below needs at least one page.
    if (document.pages.isEmpty())
        return TResultatImpression::echec(QStringLiteral("le document n'a aucune page"));
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(document.nomDocument);
    imprimante.setFullPage(true);
    imprimante.setPageLayout(document.pages.front().format.versQPageLayout());

    QPrintDialog dialogue(&imprimante, parent);
    dialogue.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialogue.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialogue.setMinMax(1, document.nombrePages());
    // The default result has the state Annule and no cause.
    if (dialogue.exec() != QDialog::Accepted)
        return {};
    // Read after the dialog, where the user may have switched to a file.
    const bool fichier = imprimante.outputFormat() == QPrinter::PdfFormat;
    const QString destination =
        fichier
            ? QStringLiteral("le fichier « %1 »").arg(QDir::toNativeSeparators(imprimante.outputFileName()))
            : QStringLiteral("l'imprimante « %1 »").arg(imprimante.printerName());
    if (!fichier && !imprimante.isValid())
        return TResultatImpression::echec(QStringLiteral("aucune imprimante n'est utilisable"));
    if (fichier && imprimante.outputFileName().isEmpty())
        return TResultatImpression::echec(QStringLiteral("aucun fichier n'a été choisi"));

    int premiere = 1;
    int derniere = document.nombrePages();
    // The requested range is cut to the document: of 5 pages, 3 to 9 prints 3 to 5, while 7 to 8
    // leaves 7 > 5 and fails below.
    if (imprimante.printRange() == QPrinter::PageRange) {
        premiere = std::max(1, imprimante.fromPage());
        derniere = std::min(derniere, imprimante.toPage());
    }
    if (premiere > derniere)
        return TResultatImpression::echec(QStringLiteral("les pages demandées n'existent pas"));
    // The range may start on a page whose format differs from that of page 1, and begin() opens
    // the first sheet with the layout set here.
    imprimante.setPageLayout(document.pages[premiere - 1].format.versQPageLayout());
    QPainter peintre;
    if (!peintre.begin(&imprimante))
        return TResultatImpression::echec(destination + QStringLiteral(" n'a pas accepté le document"));
    TPeintrePage rendu(peintre, TPeintrePage::resolution(imprimante.resolution()));
    for (int numero = premiere; numero <= derniere; ++numero) {
        const TPageRapport& page = document.pages[numero - 1];
        // begin() has already opened the first sheet; a newPage() for it would put out a blank
        // one.
        if (numero > premiere) {
            imprimante.setPageLayout(page.format.versQPageLayout());
            if (!imprimante.newPage()) {
                peintre.end();
                return TResultatImpression::echec(destination +
                                                  QStringLiteral(" a refusé la page %1").arg(numero));
            }
        }
        rendu.setMarges(MargesPeripherique(imprimante));
        rendu.peindre(page);
    }
    // end() comes first, as it finishes the job; the printer's state is looked at only afterwards.
    const bool termine = peintre.end() && imprimante.printerState() != QPrinter::Error &&
                         imprimante.printerState() != QPrinter::Aborted;
    if (!termine)
        return TResultatImpression::echec(destination + QStringLiteral(" n'a pas terminé l'impression"));
    if (fichier)
        return {TEtat::Fichier, {}};
    // A range that covers everything still counts as whole: 1 to 5 of 5 pages gives Imprime, 2 to
    // 5 gives Partiel.
    return {premiere == 1 && derniere == document.nombrePages() ? TEtat::Imprime : TEtat::Partiel, {}};
}
