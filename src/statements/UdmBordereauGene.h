#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QSqlQueryModel>

#include <array>
#include <vector>

// The list of the general schedule: PIECE_TAVO_ID, LIBELLE, NB_PJ, NUMERO, in the schedule's order.
class TListeBordereau : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    enum TColonne { ColId, ColLibelle, ColNbPJ, ColNumero };

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// One service of the expense or receipt page. The counts, in the page's column order: orders (mandates
// or receipt orders), re-imputations, their attachments, total 1, the second kind of order (reversals or
// reductions), their attachments, total 2.
struct TDonneesReport {
    int ServiceId = 0;
    QString Code;
    QString Libelle;
    QString TypeService;
    QString Section; // "A" operating section (services 'G' and 'S'), "Z" capital operations
    QString Ordre;
    std::array<int, 7> Nombres{};

    enum TColonne { Ordres, Reimputations, PiecesOrdres, Total1, Ordres2, Pieces2, Total2 };
};

// One link account of the payment orders' page.
struct TDonneesOrdresPaiement {
    QString Numero;
    QString Libelle;
    int Ordres = 0;
    int Pieces = 0;
};

// One row of the list of documents as the schedule prints it.
struct TDonneesDocument {
    QString Numero; // "1" for the schedule itself
    QString Libelle;
    int NbPJ = 0;
};

// The general schedule of documents, piece "1": a cover, the list of the Ordanel's documents with their
// attachments and, in the judge of the accounts' copy, the supporting documents counted service by service
// (expenses, receipts) and account by account (payment orders), then their recapitulation. Each page
// group is a section of the document that begins on a new page; the titles and header labels follow the
// section, so that a list longer than a page keeps its title.
class TdmBordereauGene : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmBordereauGene(QObject* owner = nullptr);
    ~TdmBordereauGene() override;

    // The sections of the document.
    enum TSection { Couverture, Liste, Depenses, Recettes, OrdresPaiement, Recapitulatif };

    // The list of documents (after a fresh read) that the grid of the list window shows: the reading MajNbPJ
    // is checked against.
    TListeBordereau* RemplirGrille();
    TListeBordereau* Grille() const { return qrGrilleVisu; }
    // The attachment count of a document, saved in a journalled transaction of its own; refused with
    // EConcurrence when another user changed a document of the list since RemplirGrille. A failure rolls
    // back and is raised.
    void MajNbPJ(int pieceId, int nombre);
    // Builds the document for the copy (0 the control authorities, 1 the judge of the accounts). Unless
    // `preparer`, previews it and marks the schedule printed after a complete print to a printer by a user
    // with full rights. Failures are raised.
    void Initialiser(int destinataire, bool preparer);

    // What the document counts, for its tests and the complete edition.
    bool ExemplaireJuge() const { return m_juge; }
    const std::vector<TDonneesDocument>& Documents() const { return m_documents; }
    const std::vector<TDonneesReport>& LignesDepenses() const { return m_depenses; }
    const std::vector<TDonneesReport>& LignesRecettes() const { return m_recettes; }
    const std::vector<TDonneesOrdresPaiement>& LignesOrdresPaiement() const { return m_ordresPaiement; }
    // The highest journal bordereau numbers: mandates, reversals, receipt orders, reductions, payment orders.
    struct TBordereaux {
        int Mandats = 0;
        int Reversements = 0;
        int Recettes = 0;
        int Reductions = 0;
        int OrdresPaiement = 0;
    };
    const TBordereaux& Bordereaux() const { return m_bordereaux; }
    // The recapitulation: general pieces, expenses, receipts, payment orders.
    int PiecesGenerales() const;
    int PiecesDepenses() const;
    int PiecesRecettes() const;
    int PiecesOrdresPaiement() const;

private:
    // The list of documents, read again.
    void ChargerGrille();
    void ChargerDocuments();
    void ChargerServices(const QString& utilisation, std::vector<TDonneesReport>& lignes);
    void CompterDepenses();
    void CompterRecettes();
    void ChargerOrdresPaiement();
    void ChargerBordereaux();
    static int Somme(const std::vector<TDonneesReport>& lignes, int colonne);

    // ---- Report (UdmBordereauGeneRapport.cpp)
    void ConstruireRapport();
    TRapport& ConstruireCouverture(TSousRapport& sousRapport);
    TRapport& ConstruireListe(TSousRapport& sousRapport);
    TRapport& ConstruireServices(TSousRapport& sousRapport, bool depenses);
    TRapport& ConstruireOrdresPaiement(TSousRapport& sousRapport);
    TRapport& ConstruireRecapitulatif(TSousRapport& sousRapport);
    void ppBandeEnteteBeforePrint(const TEtatImpression& etat);
    void LierSections();

    TListeBordereau* qrGrilleVisu;
    TLectureJournal m_lecture; // the list as RemplirGrille last read it
    bool m_juge = false;
    TSection m_section = Couverture;
    Longueur m_topTitre = 0;
    std::vector<TDonneesDocument> m_documents;
    std::vector<TDonneesReport> m_depenses;
    std::vector<TDonneesReport> m_recettes;
    std::vector<TDonneesOrdresPaiement> m_ordresPaiement;
    TBordereaux m_bordereaux;

    std::array<TSousRapport*, 6> m_sousRapports{};
    TRapport* m_rapportListe = nullptr;
    TRapport* m_rapportDepenses = nullptr;
    TRapport* m_rapportRecettes = nullptr;
    TRapport* m_rapportOrdres = nullptr;
    TEtiquette* pplLibSiret = nullptr;
    TEtiquette* pplSiret = nullptr;
    TMemo* ppmCommentaire = nullptr;
    TEtiquette* pplExerciceCouverture = nullptr;
    TEtiquette* pplOrdonnateur = nullptr;
    TEtiquette* pplAgentComptable = nullptr;
};
