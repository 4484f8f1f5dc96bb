#pragma once

#include "Dbf.h"
#include "Montant.h"
#include "UdmTavoModIB.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

// ---- Rows of the developments ---------------------------------------------------------------------------
// Plain rows, every amount 0 when created. The report pipelines and the developments by service read
// them by the field names of their pipelines (Champ).

// One line of the services and accounts of a development: a service's account, or its place-holder.
struct TLigneDonnee {
    QString TypeService; // right-trimmed
    QString Rupture;     // service id, "-", then the part: 0 the year's operations, 1 extourne
    int ServiceId = 0;
    QString CodeService;   // right-trimmed
    QString LibelleCompte; // right-trimmed
    QString LibelleService;
    QString NumeroCompte;
    int CompteId = 0; // -1 on a place-holder line, which carries no account

    bool PartieExtourne() const { return Rupture.endsWith(QLatin1Char('1')); }
};

// One activity of a development (its code: the first five characters, right-trimmed).
struct TLigneChargeAct {
    QString CodeActivite;
};
struct TLigneProduitAct {
    QString CodeActivite;
};

// A row of the development of charges. CDCHAP is the service code, or on a total row the total's code
// ("T1S", "TOT"). Account lines fill CDMDT, CDLIQEXT, CDRV, CDMDEXT and CDNET; CDBUD, CDNEMP and CDNEMPEXT
// are filled on total rows.
struct TDevCharges {
    QString RUPTURE;
    int CHAPITRE_ID = 0;
    QString CODE_SERVICE;
    QString CDCHAP;
    QString CDLIBCHAP;
    QString CDNCPT;
    QString CDLIBCPT;
    Montant CDMDT;     // gross mandated charges of the year
    Montant CDLIQEXT;  // gross charges on extourne
    Montant CDRV;      // refunds
    Montant CDMDEXT;   // budgeted extourne credits
    Montant CDNET;     // CDMDT - CDRV
    Montant CDBUD;     // opened credits
    Montant CDNEMP;    // credits not used: CDBUD - CDMDT + CDRV
    Montant CDNEMPEXT; // extourne credits not used: CDMDEXT - CDLIQEXT

    static constexpr QString TDevCharges::*Code = &TDevCharges::CDCHAP;
    static const std::array<Montant TDevCharges::*, 8> Montants;
    static const std::array<const char*, 8> NomsMontants;
    // A field by its pipeline name (amounts as Montant); an unknown name gives an invalid value.
    QVariant Champ(const QString& nom) const;
};

// An activity row of the development of charges: the code padded with blanks to five characters, then
// the amounts of TDevCharges.
struct TDevChargesAct {
    QString CODE_ACT;
    Montant CDMDT;
    Montant CDLIQEXT;
    Montant CDRV;
    Montant CDMDEXT;
    Montant CDNET;
    Montant CDBUD;
    Montant CDNEMP;
    Montant CDNEMPEXT;

    static const std::array<Montant TDevChargesAct::*, 8> Montants;
};

// A row of the development of products. CDNCHAP is the service code, or "T1S" / "TOT" on the totals.
// Account lines fill CDORC, CDORCEXT, CDARC, CDREXT and CDNET. The realisation differences are
// d = CDNET - CDBUD and e = CDORCEXT - CDREXT: total rows keep them signed in CDMVAL and CDMVALEXT (CDPVAL
// and CDPVALEXT stay 0), activity rows split them by sign into the plus and the minus values.
struct TDevProduits {
    QString RUPTURE;
    int CHAPITRE_ID = 0; // -1 on the section place-holders
    QString CODE_SERVICE;
    QString CDNCHAP;
    QString CDLIBCHAP;
    QString CDNCPT;
    QString CDLIBCPT;
    Montant CDORC;     // gross receipt orders of the year
    Montant CDORCEXT;  // gross products on extourne
    Montant CDARC;     // cancellations of receipt orders
    Montant CDREXT;    // budgeted extourne
    Montant CDNET;     // CDORC - CDARC
    Montant CDBUD;     // product forecasts
    Montant CDNEMPEXT; // extourne not realised: CDREXT - CDORCEXT
    Montant CDPVAL;
    Montant CDMVAL;
    Montant CDPVALEXT;
    Montant CDMVALEXT;

    static constexpr QString TDevProduits::*Code = &TDevProduits::CDNCHAP;
    static const std::array<Montant TDevProduits::*, 11> Montants;
    static const std::array<const char*, 11> NomsMontants;
    QVariant Champ(const QString& nom) const;
};

// An activity row of the development of products: the code, then the amounts of TDevProduits.
struct TDevProduitsAct {
    QString CODE_ACT;
    Montant CDORC;
    Montant CDORCEXT;
    Montant CDARC;
    Montant CDREXT;
    Montant CDNET;
    Montant CDBUD;
    Montant CDNEMPEXT;
    Montant CDPVAL;
    Montant CDMVAL;
    Montant CDPVALEXT;
    Montant CDMVALEXT;

    static const std::array<Montant TDevProduitsAct::*, 11> Montants;
};

// A row of a development list with the kind it was added under: "LIGDEP" an account line, "TOTCHAP" a
// service's total, "TOTSEC" the first section's, "TOTGEN" the general one.
template <class TLigne> struct TLigneGenre {
    QString Genre;
    TLigne Ligne;
};

// Every amount of `ligne` added to the same amount of `total`.
template <class TLigne> void CumulerMontants(TLigne& total, const TLigne& ligne) {
    for (Montant TLigne::*montant : TLigne::Montants)
        total.*montant += ligne.*montant;
}

// A row of a development for a line of the services and accounts, every amount 0.
template <class TDev> TDev LigneDeveloppement(const TLigneDonnee& donnee) {
    TDev ligne;
    ligne.RUPTURE = donnee.Rupture;
    ligne.CHAPITRE_ID = donnee.ServiceId;
    ligne.CODE_SERVICE = donnee.TypeService;
    ligne.*TDev::Code = donnee.CodeService;
    ligne.CDLIBCHAP = donnee.LibelleService;
    ligne.CDNCPT = donnee.NumeroCompte;
    ligne.CDLIBCPT = donnee.LibelleCompte;
    return ligne;
}

// The running totals of a development (TDevCharges or TDevProduits) by service, section and in general,
// and the total rows they give.
template <class TDev> struct TTotauxDeveloppement {
    TDev Service;
    TDev Section;
    TDev General;

    // The row of the service's total: its amounts, under the service of its last row.
    TDev LigneService(const TDev& derniere) const {
        TDev total = Service;
        total.RUPTURE = derniere.RUPTURE;
        total.CHAPITRE_ID = derniere.CHAPITRE_ID;
        total.CODE_SERVICE = derniere.CODE_SERVICE;
        total.*TDev::Code = derniere.*TDev::Code;
        total.CDLIBCHAP = derniere.CDLIBCHAP;
        return total;
    }
    // The service's amounts go into its section only: the section reaches the general totals once, when it
    // closes.
    void CloreService() {
        CumulerMontants(Section, Service);
        Service = {};
    }
    // Once the special services (type "S", which sort after the general ones) are in, the general totals
    // are those of the first section: its row.
    std::optional<TDev> CloreSection(const QString& type) {
        CumulerMontants(General, Section);
        Section = {};
        if (type != QLatin1String("S"))
            return std::nullopt;
        return LigneGenerale(QStringLiteral("T1S"), QStringLiteral("TOTAUX DE LA PREMIERE SECTION"));
    }
    TDev LigneGenerale(const QString& code, const QString& libelle) const {
        TDev total = General;
        total.*TDev::Code = code;
        total.CDLIBCHAP = libelle;
        return total;
    }
};

// The pipeline that feeds the report from the rows of a development: the descendant answers each field
// of a record and sets the number of records before printing.
struct TPipelineJIT {
    int RecordCount = 0;
    std::function<QVariant(int enregistrement, const QString& champ)> OnGetFieldValue;
};

// One imputation of the establishment's services as a development reads it: its service and account (its
// line of part 0), its activity, its budget, and its gross amount on extourne (charges or products).
struct TImputationDeveloppement {
    TLigneDonnee Ligne;
    int OrdreService = 0;
    QChar Utilisation;       // 'D' expenses, 'R' receipts
    bool CompteEtab = false; // an account of the establishment
    Montant Credits;         // of its service
    QString Activite; // the first five characters of its activity's code, right-trimmed; empty: none counted
    Montant Budgetise;
    Montant BudgetiseExtourne;
    Montant BrutExtourne;

    bool Extourne() const { return !BudgetiseExtourne.estNul() || !BrutExtourne.estNul(); }
};

// ---- The module ---------------------------------------------------------------------------------------

// The base of the developments (charges, products, budget execution, and the developments by service):
// a document module whose report is fed by code from the rows its descendant extracts, with the one dBase
// table through which it writes its files and the folder the user chose for the exports.
class TdmAssistChargesProduitsExe : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmAssistChargesProduitsExe(QObject* owner = nullptr);
    ~TdmAssistChargesProduitsExe() override;

    TPipelineJIT ppJITPipeline;
    // The table of the DBF file being written (created anew by each file's creator).
    std::optional<TTableDbf> TabdBase;
    // The transfer folder checked by the wizard, ending with '/'; empty: no user export.
    QString CheminTransfert;

    // Builds the rows of the development; raises on failure.
    virtual void ExtractionDonnees() {}

    static void Cumuler(Montant& total, const Montant& montant) { total += montant; }

    // The report is fed by the pipeline, with as many records as it says.
    void LierPipeline();
    // The pipeline answers each field from the row of `lignes` at the record's index (by the row's Champ).
    template <class TLigne> void AlimenterPipeline(const QList<TLigne>& lignes) {
        ppJITPipeline.OnGetFieldValue = [&lignes](int enregistrement, const QString& champ) {
            return enregistrement >= 0 && enregistrement < lignes.size() ? lignes.at(enregistrement).Champ(champ)
                                                                         : QVariant();
        };
    }
    // Previews the report with the ordinary cursor, whatever hourglass the caller shows meanwhile.
    void Previsualiser();

protected:
    // What the print routine of a development needs to know of its piece.
    struct TPieceDeveloppement {
        QString Numero;                        // "3"
        QString Localisation;                  // of the print routine, in the log
        QString Action;                        // the main window's action whose level decides the marking
        std::function<void()> EcrireDocuments; // the document files of the establishment's export folder
        std::function<void()> EcrireExport;    // the user export into the transfer folder
    };
    // Extracts the rows (a failure is logged with the piece's number and `localisation`, then raised).
    void Extraire(const QString& numero, const QString& localisation, const std::function<void()>& extraire);
    // The print routine of pieces "3" and "4": extraction, the report fed with `lignes()` records and
    // previewed when `imprimer`. A printing by a user with full rights on the action marks the piece in the
    // caller's transaction and writes the document files, which the complete edition (no `imprimer`) writes
    // for such a user too; a printing with a transfer folder writes the user export. Failures reach the
    // caller, which rolls back.
    void ImprimerPiece(const TPieceDeveloppement& piece, bool imprimer, const std::function<int()>& lignes);

    // The imputations of the establishment's services, each with `colonnes` after the columns that
    // LireImputation reads (the gross extourne column being `brutExtourne`), and the joins they need
    // (derived tables grouped by imputation, on IMP.IMPUTATION_ID). Activities count when they are the
    // establishment's and their code does not begin with "0".
    static QString SqlImputations(const QString& brutExtourne, const QString& colonnes,
                                  const QString& jointures);
    static constexpr int ColonnesImputation = 15;
    static TImputationDeveloppement LireImputation(const QSqlQuery& requete);
    static TLigneDonnee LignePartie(TLigneDonnee ligne, int partie);
    // The distinct lines (one per break key and account), by type, order and code of their service,
    // service, part, then account number; a line's order is its service's.
    static QList<TLigneDonnee> TrierLignesDonnees(const QList<QPair<TLigneDonnee, int>>& lignes);
    static QStringList TrierCodes(const QStringList& codes);

    // A label of the report that the document fills.
    TEtiquette& EtiquetteRapport(const QString& nom);

    // The walk of the services and accounts shared by the developments: before a line of another service
    // the previous service is closed, before a line of another type the previous type's section; after
    // the last line, the last service (unless a place-holder of id -1) and the last section.
    static void ParcourirLignesDonnees(const QList<TLigneDonnee>& lignes,
                                       const std::function<void(const TLigneDonnee&)>& ligne,
                                       const std::function<void()>& cloreService,
                                       const std::function<void(const QString& type)>& cloreSection);

    // ---- DBF files
    // The fields of a document file (FVZAC2, FVZAC21, FVZAC3, FVZAC31): per service and account (EXT,
    // VZSERV, VZNCPT) or per activity (VZACT), then `montants` amounts VZVZ1...
    static TStructureDbf StructureDocument(bool parActivite, int montants);
    // The fields of a user export: CDSERV, CDNCPT, CDLIB, then the amounts under their row names.
    static TStructureDbf StructureExport(const QStringList& montants);
    // A new record of a document file: TRIM 9 and the establishment.
    TEnregistrementDbf& AjouterEnregistrementDocument();
    // The records of a document file per service and account (FVZAC2, FVZAC3), in list order: each account
    // line with an amount (on an extourne record for its part 1), then a year record and an extourne record
    // for each service's total and for the general total (coded `general`, then `general` + "EX"); never the
    // first section's total. `ecrire`(row, code, extourne, total) fills one record.
    template <class TDev, class TVide, class TEcrire>
    void RemplirDocument(const QList<TLigneGenre<TDev>>& lignes, const QString& general, TVide vide,
                         TEcrire ecrire) {
        for (const auto& [genre, ligne] : lignes) {
            const QString service = ligne.*TDev::Code + QStringLiteral("  ");
            if (genre == QLatin1String("LIGDEP") && !vide(ligne)) {
                ecrire(AjouterEnregistrementDocument(), ligne, service,
                       ligne.RUPTURE.endsWith(QLatin1Char('1')), false);
            } else if (genre == QLatin1String("TOTCHAP") || genre == QLatin1String("TOTGEN")) {
                const bool tout = genre == QLatin1String("TOTGEN");
                ecrire(AjouterEnregistrementDocument(), ligne, tout ? general : service, false, true);
                ecrire(AjouterEnregistrementDocument(), ligne,
                       tout ? general + QStringLiteral("EX") : service, true, true);
            }
        }
        TabdBase->Enregistrer();
    }
    // The records of a document file per activity (FVZAC21, FVZAC31): each activity with an amount, then
    // the general total coded `general`; `montants`(row) gives VZVZ1...
    template <class TAct, class TVide, class TMontants>
    void RemplirActivites(const QList<TLigneGenre<TAct>>& lignes, const QString& general, TVide vide,
                          TMontants montants) {
        for (const auto& [genre, ligne] : lignes) {
            const bool total = genre == QLatin1String("TOTGEN");
            if (!total && (genre != QLatin1String("LIGDEP") || vide(ligne)))
                continue;
            TEnregistrementDbf& e = AjouterEnregistrementDocument();
            e.Fixer(QStringLiteral("VZACT"), total ? general : ligne.CODE_ACT);
            const auto valeurs = montants(ligne);
            for (std::size_t i = 0; i < valeurs.size(); ++i)
                e.Fixer(QStringLiteral("VZVZ%1").arg(i + 1), valeurs[i]);
        }
        TabdBase->Enregistrer();
    }
    // The records of a user export: every row but the account lines without an amount and, for an annex
    // budget, the first section's total; `montants`(row) gives the amounts, by field name.
    template <class TDev, class TVide, class TMontants>
    void RemplirExport(const QList<TLigneGenre<TDev>>& lignes, TVide vide, TMontants montants) {
        const bool annexe = BudgetAnnexe();
        for (const auto& [genre, ligne] : lignes) {
            const bool compte = genre == QLatin1String("LIGDEP");
            if ((compte && vide(ligne)) || (annexe && ligne.*TDev::Code == QLatin1String("T1S")))
                continue;
            TEnregistrementDbf& e = TabdBase->Ajouter();
            e.Fixer(QStringLiteral("CDSERV"), ligne.*TDev::Code);
            e.Fixer(QStringLiteral("CDNCPT"), ligne.CDNCPT);
            e.Fixer(QStringLiteral("CDLIB"), compte ? ligne.CDLIBCPT : ligne.CDLIBCHAP);
            for (const auto& [nom, montant] : montants(ligne))
                e.Fixer(QString::fromLatin1(nom), montant);
        }
        TabdBase->Enregistrer();
    }
    static bool BudgetAnnexe();
    // The path of a document file in the establishment's export folder, created when missing.
    static QString CheminDocument(const QString& fichier);
    // The path of a user export ("VZ_Charges" + the last three characters of the establishment + ".DBF").
    QString CheminExport(const QString& prefixe) const;
    // Runs a file's creator or filler: a failure is logged with message 736, its detail and the location,
    // and raised again.
    static void EcrireDbf(const QString& detail, const QString& localisation,
                          const std::function<void()>& action);
};
