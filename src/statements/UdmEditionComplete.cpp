/*
 * Turns the rows selected in the list into one combined report, shows or prints it, then does the
 * follow-up work. Preparer walks the fixed table of documents, adds each report to m_rapport and
 * keeps the owning module alive in m_sections. A finished print calls back into the edition, which
 * marks the documents and sets Imprime; Suivre reads that flag to choose between the copies and
 * the file removal. The steps must therefore run in that order, with the sections released last.
 */
#include "UdmEditionComplete.h"

#include "CurseurSablier.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmEdition.h"
#include "UdmMain.h"

#include <QFile>

TEditionComplete::TEditionComplete(TdmEdition& edition, const TChoixEdition& choix) : m_edition(edition) {
    m_contexte.Choix = choix;
    m_rapport.format.papier = QPageSize::A4;
    m_rapport.format.orientation = QPageLayout::Landscape;
    m_rapport.format.margeHaut = m_rapport.format.margeBas = m_rapport.format.margeGauche =
        m_rapport.format.margeDroite = pouces(0.25);
    m_rapport.apercuMaximise = true;
    m_rapport.peripherique = TPeripherique::Ecran;
    // The callbacks hold this and reach the edition by reference, so both objects must outlive the
    // printing.
    m_rapport.impressionTerminee = [this] {
        m_edition.MajFlagEditePiece();
        m_edition.Imprime = true;
    };
    m_rapport.echecImpression = [this](const QString& cause) { m_edition.pprDocumentPrintingFailed(cause); };
}

TEditionComplete::~TEditionComplete() {
    Liberer();
}

void TEditionComplete::Liberer() {
    // The combined report lets go of the sections first, because clearing m_sections destroys the
    // modules that own those reports.
    m_rapport.retirerSections();
    m_sections.clear();
}

bool TEditionComplete::Selectionne(const TDocumentEdition& document) const {
    for (const TEditComplete& piece : m_edition.Liste()) {
        // One selected number is enough: with only 22 selected, the section shared by 21 and 22 is
        // still prepared.
        if (piece.Selectionne() && document.Numeros.contains(piece.Numero))
            return true;
    }
    return false;
}

void TEditionComplete::Deselectionner(const TDocumentEdition& document) {
    for (TEditComplete& piece : m_edition.Liste()) {
        if (document.Numeros.contains(piece.Numero))
            piece.Selection = QStringLiteral("Non");
    }
}

void TEditionComplete::Preparer() {
    // Cleared so that an earlier print is not taken by Suivre for this one.
    m_edition.Imprime = false;
    Liberer();
    m_selectionnes.clear();
    m_fichiersASupprimer.clear();
    // The files that the preparations of "2", "3" and "4" write, for documents never printed.
    const struct {
        const char* numero;
        const char* fichier;
    } fichiers[] = {{"2", "FVZAC1.DBF"}, {"3", "FVZAC2.DBF"}, {"4", "FVZAC3.DBF"}};
    for (const TEditComplete& piece : m_edition.Liste()) {
        if (!piece.Selectionne() || piece.DejaEdite == QLatin1String("Oui"))
            continue;
        for (const auto& f : fichiers) {
            if (piece.Numero == QLatin1String(f.numero))
                m_fichiersASupprimer << QString::fromLatin1(f.fichier);
        }
    }
    try {
        for (const TDocumentEdition& document : DocumentsEdition()) {
            if (!Selectionne(document))
                continue;
            if (!document.Preparer) {
                m_selectionnes << document.Numeros;
                continue;
            }
            TSectionEdition section = document.Preparer(m_contexte);
            if (!section.Rapport) {
                // Nothing of it is printed: it is not to be marked.
                Deselectionner(document);
                continue;
            }
            // The numbers are kept apart from the list, because marking sets the printed rows back
            // to "Non" before Suivre looks for 14 and 6.
            m_selectionnes << document.Numeros;
            section.Module->pprDocumentBeforePrint();
            m_rapport.ajouterSection(*section.Rapport);
            m_sections.push_back(std::move(section));
        }
    } catch (...) {
        Liberer();
        throw;
    }
}

void TEditionComplete::Suivre() {
    if (m_edition.Imprime) {
        if (m_selectionnes.contains(QStringLiteral("14")))
            m_edition.TransfertToTesmoNPlus1(QStringLiteral("AF"));
        if (m_selectionnes.contains(QStringLiteral("6")))
            m_edition.TransfertToTesmoNPlus1(QStringLiteral("CR"), m_contexte.Resultats);
        return;
    }
    const QString dossier = CheminDossierEtab(EtablissementCourant->Id);
    for (const QString& fichier : std::as_const(m_fichiersASupprimer)) {
        const QString chemin = dossier + QLatin1Char('/') + fichier;
        if (QFile::exists(chemin))
            QFile::remove(chemin);
    }
}

void TEditionComplete::Executer() {
    TCurseurSablier sablier;
    try {
        Preparer();
        m_rapport.imprimer();
        Suivre();
    } catch (...) {
        Liberer();
        throw;
    }
    Liberer();
}
