#pragma once

#include "Rapport.h"
#include "UdmTavoModIBTypes.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TdmEdition;
class TdmTavoModIB;

// The two choices of the edition's dialog.
struct TChoixEdition {
    int Destinataire = 0; // the general schedule's copy: 0 authorities, 1 judge of the accounts
    bool ImmobilisationsRemplies = false; // the fixed-asset table filled (otherwise the empty document)
};

// What a preparation leaves: its module and the report to print, or no report when the document adds no
// section (it is then deselected and not marked).
struct TSectionEdition {
    std::unique_ptr<TdmTavoModIB> Module;
    TRapport* Rapport = nullptr;
};

// What the preparations share during one edition.
struct TContexteEdition {
    TChoixEdition Choix;
    QList<TDonneesReportCptRes> Resultats; // the income statement's figures, copied to the next year
};

using TPreparation = std::function<TSectionEdition(TContexteEdition& contexte)>;

// A document of the edition: the numbers it prints (the two parts of the hand-over minutes are one
// section), and how its module prepares its report without preview and without marking; without a
// preparation it prints nothing and is marked with the others.
struct TDocumentEdition {
    QStringList Numeros;
    TPreparation Preparer;
};

// The documents in the edition's fixed order, the general schedule (number empty) first. A document
// joins the edition by one entry of this table (UdmEditionCompleteDocuments.cpp).
const std::vector<TDocumentEdition>& DocumentsEdition();
bool DocumentEditable(const QString& numero);
// The fixed-asset table, empty or filled as chosen (UdmEditionCompleteImmobilisations.cpp).
TSectionEdition PreparerTableauImmobilisations(TContexteEdition& contexte);

// One complete edition of the documents selected in the list: each prepares its report, the reports are
// chained in the fixed order into one landscape report "VZ-Edition complete" whose page numbers run on;
// after a complete print to a printer the printed documents are marked and the result figures and the
// financial-analysis elements copied to the next year; after a preview alone the export files that the
// preparations wrote for documents never printed are removed. The sections and their modules go with it.
class TEditionComplete {
public:
    TEditionComplete(TdmEdition& edition, const TChoixEdition& choix);
    ~TEditionComplete();
    TEditionComplete(const TEditionComplete&) = delete;
    TEditionComplete& operator=(const TEditionComplete&) = delete;

    // Prepares the selected documents in the fixed order. A failure that a preparation raises stops the
    // edition and is raised; the sections prepared so far are released.
    void Preparer();
    // The combined report, its sections added.
    TRapportCombine& Rapport() { return m_rapport; }
    int NombreSections() const { return m_rapport.nombreSections(); }
    // After the preview or the print: the copies to the next year, or the removal of the files.
    void Suivre();
    // Preparer, the preview, Suivre.
    void Executer();

private:
    void Liberer();
    bool Selectionne(const TDocumentEdition& document) const;
    void Deselectionner(const TDocumentEdition& document);

    TdmEdition& m_edition;
    TContexteEdition m_contexte;
    TRapportCombine m_rapport;
    std::vector<TSectionEdition> m_sections;
    QStringList m_selectionnes; // numbers of the documents prepared
    QStringList m_fichiersASupprimer;
};
