/*
 * Provides what the developments of charges and of products share: the base query and its reading,
 * the sorting and walking of the rows, the printing sequence and the DBF structures. A derived
 * module builds its query with SqlImputations, reads it with LireImputation, sorts with
 * TrierLignesDonnees and gets its totals closed in order by ParcourirLignesDonnees. ImprimerPiece
 * drives the whole: extraction, binding, preview, then marking and files according to the user's
 * rights. Errors in extraction, preview and file writing are logged and raised again, so the
 * caller still sees them.
 */
#include "UdmAssistChargesProduitsExe.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "SourceDonnees.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>

#include <memory>

namespace {

// Inserts the key; true when it was there already.
bool DejaVue(QSet<QString>& cles, const QString& cle) {
    // Inserting a key that is already there leaves the size of the set unchanged, which saves a
    // separate look-up.
    const auto avant = cles.size();
    cles.insert(cle);
    return cles.size() == avant;
}

constexpr int LogEdition = 735;      // "Erreur lors de l'édition du report ! "
constexpr int LogFichierDbase = 736; // "Erreur lors de la création du fichier dBase !"

// The fields that the rows of charges and of products share, and their amounts.
template <class TLigne, std::size_t N>
QVariant ChampLigne(const TLigne& ligne, const QString& nom, const std::array<Montant TLigne::*, N>& montants,
                    const std::array<const char*, N>& noms) {
    if (nom == QLatin1String("RUPTURE"))
        return ligne.RUPTURE;
    if (nom == QLatin1String("CHAPITRE_ID"))
        return ligne.CHAPITRE_ID;
    if (nom == QLatin1String("CODE_SERVICE"))
        return ligne.CODE_SERVICE;
    if (nom == QLatin1String("CDLIBCHAP"))
        return ligne.CDLIBCHAP;
    if (nom == QLatin1String("CDNCPT"))
        return ligne.CDNCPT;
    if (nom == QLatin1String("CDLIBCPT"))
        return ligne.CDLIBCPT;
    // A name is matched to its amount by position, so the two arrays must list the amounts in the
    // same order.
    for (std::size_t i = 0; i < N; ++i)
        if (nom == QLatin1String(noms[i]))
            return QVariant::fromValue(ligne.*montants[i]);
    // An unknown name gives an invalid QVariant and raises nothing, so a misspelt field does not
    // stop the report.
    return {};
}

} // namespace

// ---- Rows -------------------------------------------------------------------------------------------------

const std::array<Montant TDevCharges::*, 8> TDevCharges::Montants = {
    &TDevCharges::CDMDT, &TDevCharges::CDLIQEXT, &TDevCharges::CDRV,   &TDevCharges::CDMDEXT,
    &TDevCharges::CDNET, &TDevCharges::CDBUD,    &TDevCharges::CDNEMP, &TDevCharges::CDNEMPEXT};
// Must keep the order of Montants above: both ChampLigne and the user export pair the two arrays
// by index.
const std::array<const char*, 8> TDevCharges::NomsMontants = {"CDMDT", "CDLIQEXT", "CDRV",   "CDMDEXT",
                                                              "CDNET", "CDBUD",    "CDNEMP", "CDNEMPEXT"};

// CDCHAP is answered here because the rows of products name the matching field CDNCHAP; the
// remaining fields go through the shared look-up.
QVariant TDevCharges::Champ(const QString& nom) const {
    if (nom == QLatin1String("CDCHAP"))
        return CDCHAP;
    return ChampLigne(*this, nom, Montants, NomsMontants);
}

// Same order as TDevCharges::Montants. There is no array of names, as these rows are not looked up
// by field name.
const std::array<Montant TDevChargesAct::*, 8> TDevChargesAct::Montants = {
    &TDevChargesAct::CDMDT, &TDevChargesAct::CDLIQEXT, &TDevChargesAct::CDRV,   &TDevChargesAct::CDMDEXT,
    &TDevChargesAct::CDNET, &TDevChargesAct::CDBUD,    &TDevChargesAct::CDNEMP, &TDevChargesAct::CDNEMPEXT};

const std::array<Montant TDevProduits::*, 11> TDevProduits::Montants = {
    &TDevProduits::CDORC,  &TDevProduits::CDORCEXT,  &TDevProduits::CDARC,     &TDevProduits::CDREXT,
    &TDevProduits::CDNET,  &TDevProduits::CDBUD,     &TDevProduits::CDNEMPEXT, &TDevProduits::CDPVAL,
    &TDevProduits::CDMVAL, &TDevProduits::CDPVALEXT, &TDevProduits::CDMVALEXT};
const std::array<const char*, 11> TDevProduits::NomsMontants = {"CDORC",  "CDORCEXT",  "CDARC",     "CDREXT",
                                                                "CDNET",  "CDBUD",     "CDNEMPEXT", "CDPVAL",
                                                                "CDMVAL", "CDPVALEXT", "CDMVALEXT"};

QVariant TDevProduits::Champ(const QString& nom) const {
    if (nom == QLatin1String("CDNCHAP"))
        return CDNCHAP;
    return ChampLigne(*this, nom, Montants, NomsMontants);
}

// Same order as TDevProduits::Montants.
const std::array<Montant TDevProduitsAct::*, 11> TDevProduitsAct::Montants = {
    &TDevProduitsAct::CDORC,     &TDevProduitsAct::CDORCEXT, &TDevProduitsAct::CDARC,
    &TDevProduitsAct::CDREXT,    &TDevProduitsAct::CDNET,    &TDevProduitsAct::CDBUD,
    &TDevProduitsAct::CDNEMPEXT, &TDevProduitsAct::CDPVAL,   &TDevProduitsAct::CDMVAL,
    &TDevProduitsAct::CDPVALEXT, &TDevProduitsAct::CDMVALEXT};

// ---- The module -------------------------------------------------------------------------------------------

TdmAssistChargesProduitsExe::TdmAssistChargesProduitsExe(QObject* owner) : TdmTavoModIB(owner) {}

TdmAssistChargesProduitsExe::~TdmAssistChargesProduitsExe() = default;

// Hands the row count and the field callback to the report. ImprimerPiece sets RecordCount just
// before, as the count is passed on here and a later extraction needs a new binding.
void TdmAssistChargesProduitsExe::LierPipeline() {
    pprDocument.definirSource(
        std::make_shared<TSourceCode>(ppJITPipeline.RecordCount, ppJITPipeline.OnGetFieldValue));
}

TEtiquette& TdmAssistChargesProduitsExe::EtiquetteRapport(const QString& nom) {
    auto* etiquette = pprDocument.element<TEtiquette>(nom);
    // Raising here, with the name, lets callers use the reference without a test; a label renamed
    // in the report shows up at once.
    if (!etiquette)
        throw Exception(QStringLiteral("Elément du rapport introuvable : ") + nom);
    return *etiquette;
}

void TdmAssistChargesProduitsExe::Previsualiser() {
    // Shows the arrow during the preview, in place of a busy cursor the caller may have set. The
    // destructor restores the earlier cursor even when printing raises. Qt keeps override cursors
    // on a stack, so each set needs exactly one restore, and copying is forbidden for that reason.
    struct TCurseurOrdinaire {
        TCurseurOrdinaire() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
        ~TCurseurOrdinaire() { QGuiApplication::restoreOverrideCursor(); }
        TCurseurOrdinaire(const TCurseurOrdinaire&) = delete;
        TCurseurOrdinaire& operator=(const TCurseurOrdinaire&) = delete;
    } curseur;
    pprDocument.imprimer();
}

void TdmAssistChargesProduitsExe::Extraire(const QString& numero, const QString& localisation,
                                           const std::function<void()>& extraire) {
    try {
        extraire();
    } catch (const std::exception& erreur) {
        CalculsSql::JournaliserErreur(
            QStringLiteral("VZAL : Erreur lors de l'extraction des données pour l'édition de la pièce n°%1. ")
                .arg(numero),
            CalculsSql::TexteErreur(erreur) + QLatin1Char(' ') + localisation);
        // Raised again with its original type, so ImprimerPiece logs the failure as well, under
        // its own message, and skips the preview and the files.
        throw;
    }
}

void TdmAssistChargesProduitsExe::ImprimerPiece(const TPieceDeveloppement& piece, bool imprimer,
                                                const std::function<int()>& lignes) {
    try {
        // The extraction must come first, because the count is asked for after it and the binding
        // uses that count.
        ExtractionDonnees();
        ppJITPipeline.RecordCount = lignes();
        LierPipeline();
        if (imprimer)
            Previsualiser();
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogEdition, CalculsSql::TexteErreur(erreur), piece.Localisation);
        throw;
    }
    // Without a current user the result is false, and the piece is neither marked nor written to
    // the document files.
    const bool droitsComplets =
        UtilisateurCourant && UtilisateurCourant->NiveauAcces(piece.Action) == fmReadWrite;
    // Marking needs a real printing, since a preview can be closed without one. It comes before
    // the files and outside the try block: if a file then fails, the exception reaches the caller
    // with the marking still in its transaction.
    if (imprimer && Imprime && droitsComplets)
        MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(piece.Numero));
    // Without `imprimer` nothing is printed, so the rights alone decide. With it, the document
    // files also need a printing.
    if (droitsComplets && (!imprimer || Imprime))
        piece.EcrireDocuments();
    // The rights are not looked at here: a user without full rights who prints with a transfer
    // folder chosen gets the export and nothing else.
    if (imprimer && Imprime && !CheminTransfert.isEmpty())
        piece.EcrireExport();
}

QString TdmAssistChargesProduitsExe::SqlImputations(const QString& brutExtourne, const QString& colonnes,
                                                    const QString& jointures) {
    // LireImputation reads these fifteen columns by position, 0 to 14, and the caller's own
    // columns follow from 15, so a column must not be inserted in one place alone. %1 names the
    // column of gross extourne, which differs between callers. The left joins keep an imputation
    // without account or activity, with NULL in those columns. An activity whose code starts with
    // '0', or that belongs to another establishment, also comes out as NULL. The three texts are
    // replaced in a single pass, so a % inside them is not taken for a marker.
    return QStringLiteral(
               "SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, S.UTILISATION, CAST(S.CREDITS AS DECIMAL(19,5)),"
               " SR.TYPE_SERVICE, SR.CODE, SR.LIBELLE, SR.ORDRE,"
               " C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID, CRP.NUMERO, CRP.LIBELLE,"
               " CASE WHEN A.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND A.CODE NOT LIKE '0%' THEN LEFT(A.CODE, "
               "5) END,"
               " CAST(IMP.BUDGETISE AS DECIMAL(19,5)), CAST(IMP.BUDGETISE_EXTOURNE AS DECIMAL(19,5)),"
               " CAST(IMP.%1 AS DECIMAL(19,5)), %2"
               " FROM SERVICES_REFERENCES SR"
               " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
               " JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
               " LEFT JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID"
               " LEFT JOIN COMPTES_REFERENCES CRP ON CRP.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
               " LEFT JOIN ACTIVITES A ON A.ACTIVITE_ID = IMP.ACTIVITE_ID %3"
               " WHERE SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
        .arg(brutExtourne, colonnes, jointures);
}

TImputationDeveloppement TdmAssistChargesProduitsExe::LireImputation(const QSqlQuery& requete) {
    TImputationDeveloppement i;
    i.Ligne.ServiceId = requete.value(0).toInt();
    i.Ligne.CompteId = requete.value(1).toInt();
    const QString utilisation = requete.value(2).toString();
    // A NULL or empty use becomes a space, which equals no use code and avoids reading the first
    // character of an empty text.
    i.Utilisation = utilisation.isEmpty() ? QLatin1Char(' ') : utilisation.at(0);
    i.Credits = CalculsSql::MontantColonne(requete, 3);
    // A capital service of any type ('I' in some budgets) goes with the capital section 'Z': after the
    // special services and out of the first section's totals.
    const QString type = DroiteSansBlancs(requete.value(4).toString());
    i.Ligne.TypeService = ServiceDeFonctionnement(type) ? type : QStringLiteral("Z");
    i.Ligne.CodeService = DroiteSansBlancs(requete.value(5).toString());
    i.Ligne.LibelleService = DroiteSansBlancs(requete.value(6).toString());
    i.OrdreService = requete.value(7).toInt();
    // The comparison in SQL gives 1, 0 or NULL; NULL, for an imputation without an account, reads
    // as 0 and so counts as not belonging to the establishment.
    i.CompteEtab = requete.value(8).toInt() == 1;
    i.Ligne.NumeroCompte = DroiteSansBlancs(requete.value(9).toString());
    i.Ligne.LibelleCompte = DroiteSansBlancs(requete.value(10).toString());
    // NULL becomes an empty text, which LireImputations takes as "no activity".
    i.Activite = DroiteSansBlancs(requete.value(11).toString());
    i.Budgetise = CalculsSql::MontantColonne(requete, 12);
    i.BudgetiseExtourne = CalculsSql::MontantColonne(requete, 13);
    i.BrutExtourne = CalculsSql::MontantColonne(requete, 14);
    return i;
}

TLigneDonnee TdmAssistChargesProduitsExe::LignePartie(TLigneDonnee ligne, int partie) {
    // The break names the service and the part, for instance "12-1" for part 1 of service 12. The
    // row is a copy, so one imputation can give rows in both parts.
    ligne.Rupture = QStringLiteral("%1-%2").arg(ligne.ServiceId).arg(partie);
    return ligne;
}

QList<TLigneDonnee>
TdmAssistChargesProduitsExe::TrierLignesDonnees(const QList<QPair<TLigneDonnee, int>>& lignes) {
    QList<QPair<TLigneDonnee, int>> distinctes;
    QSet<QString> vues;
    // The key joins break and account, as in "12-0/45". An account imputed under several
    // activities appears several times and keeps its first row; its amounts are not lost, as they
    // are summed apart from the rows.
    for (const auto& ligne : lignes)
        if (!DejaVue(vues, ligne.first.Rupture + QLatin1Char('/') + QString::number(ligne.first.CompteId)))
            distinctes << ligne;
    const auto texte = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); };
    // The order is type, service order, service code, service, part, account number. The walk over
    // the rows compares neighbours, so a type or a service that was not in one block would be
    // closed more than once.
    std::stable_sort(distinctes.begin(), distinctes.end(), [&texte](const auto& a, const auto& b) {
        const TLigneDonnee& x = a.first;
        const TLigneDonnee& y = b.first;
        if (const int c = texte(x.TypeService, y.TypeService))
            return c < 0;
        if (a.second != b.second)
            return a.second < b.second;
        if (const int c = texte(x.CodeService, y.CodeService))
            return c < 0;
        // Two services may share both order and code. Without this test their rows would mix by
        // part and account number, and totals would be closed at each change.
        if (x.ServiceId != y.ServiceId)
            return x.ServiceId < y.ServiceId;
        // The parts differ here, so the first row goes before the second exactly when the second
        // is the extourne.
        if (x.PartieExtourne() != y.PartieExtourne())
            return y.PartieExtourne();
        // Numbers compare as text: "6011" comes before "602", and the empty number of a
        // place-holder before both.
        return texte(x.NumeroCompte, y.NumeroCompte) < 0;
    });
    QList<TLigneDonnee> triees;
    for (const auto& ligne : distinctes)
        triees << ligne.first;
    return triees;
}

QStringList TdmAssistChargesProduitsExe::TrierCodes(const QStringList& codes) {
    QStringList triees = codes;
    // The removal is case-sensitive and the sort is not: "ab" and "AB" both stay and compare as
    // equal. Keeping both fits the charges' sums, which are found under the exact code.
    triees.removeDuplicates();
    std::sort(triees.begin(), triees.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return triees;
}

void TdmAssistChargesProduitsExe::ParcourirLignesDonnees(
    const QList<TLigneDonnee>& lignes, const std::function<void(const TLigneDonnee&)>& ligne,
    const std::function<void()>& cloreService, const std::function<void(const QString& type)>& cloreSection) {
    // -1 stands for "no service yet", so an empty list closes no service.
    int servicePrecedent = lignes.isEmpty() ? -1 : lignes.first().ServiceId;
    QString typePrecedent = lignes.isEmpty() ? QString() : lignes.first().TypeService;
    for (const TLigneDonnee& donnee : lignes) {
        // Pending events are handled at each row to keep the window alive, so other slots can run
        // in the middle of the walk.
        QCoreApplication::processEvents();
        // The service is closed before the section, so that its figures are in when the section
        // total is taken, and both before the new row is handled. Services 3, 3, 5 of types A, A,
        // Z give: row, row, close service, close section A, row, close service, close section Z.
        if (servicePrecedent != -1 && servicePrecedent != donnee.ServiceId)
            cloreService();
        if (donnee.TypeService != typePrecedent)
            cloreSection(typePrecedent);
        ligne(donnee);
        servicePrecedent = donnee.ServiceId;
        typePrecedent = donnee.TypeService;
    }
    if (servicePrecedent != -1)
        cloreService();
    // The last section has no following row to close it. With an empty list this call still
    // happens, with an empty type, and the callback must accept it.
    cloreSection(typePrecedent);
}

// ---- DBF files --------------------------------------------------------------------------------------------

TStructureDbf TdmAssistChargesProduitsExe::StructureDocument(bool parActivite, int montants) {
    TStructureDbf structure;
    structure.AjouterDate(QStringLiteral("ANEX"));
    CreerChampNumDBF(structure, QStringLiteral("TRIM"), 0, 1);
    structure.AjouterCaractere(QStringLiteral("VZETAB"), 8);
    // The activity's five characters match the cut made in SqlImputations. The code that fills the
    // records uses these same names, so both must change together.
    if (parActivite) {
        structure.AjouterCaractere(QStringLiteral("VZACT"), 5);
    } else {
        structure.AjouterCaractere(QStringLiteral("EXT"), 1);
        structure.AjouterCaractere(QStringLiteral("VZSERV"), 6);
        structure.AjouterCaractere(QStringLiteral("VZNCPT"), 10);
    }
    for (int i = 1; i <= montants; ++i)
        CreerChampNumDBF(structure, QStringLiteral("VZVZ%1").arg(i), 2, 15);
    structure.AjouterCaractere(QStringLiteral("AGNUM"), 8);
    CreerChampNumDBF(structure, QStringLiteral("NUMORD"), 0, 4);
    return structure;
}

TStructureDbf TdmAssistChargesProduitsExe::StructureExport(const QStringList& montants) {
    TStructureDbf structure;
    structure.AjouterCaractere(QStringLiteral("CDSERV"), 6);
    structure.AjouterCaractere(QStringLiteral("CDNCPT"), 10);
    structure.AjouterCaractere(QStringLiteral("CDLIB"), 30);
    // The field names come from the caller, which must give the same ones again when it fills the
    // records.
    for (const QString& montant : montants)
        CreerChampNumDBF(structure, montant, 3, 19);
    return structure;
}

TEnregistrementDbf& TdmAssistChargesProduitsExe::AjouterEnregistrementDocument() {
    // TabdBase must be open. The fields common to the document files are set here, and the
    // reference returned lets the caller set the rest on the same record.
    TEnregistrementDbf& enregistrement = TabdBase->Ajouter();
    enregistrement.Fixer(QStringLiteral("TRIM"), qint64{9});
    enregistrement.Fixer(QStringLiteral("VZETAB"), EtablissementCourant->Id);
    return enregistrement;
}

bool TdmAssistChargesProduitsExe::BudgetAnnexe() {
    return EtablissementCourant->TypeStructure == 3;
}

QString TdmAssistChargesProduitsExe::CheminDocument(const QString& fichier) {
    const QString dossier = CheminDossierEtab(EtablissementCourant->Id);
    // mkpath creates missing parent folders and also succeeds when the folder exists, so a failure
    // means that it could not be made.
    if (!QDir().mkpath(dossier))
        throw Exception(QStringLiteral("Création du dossier impossible : ") + dossier);
    return AjouterBackslash(dossier) + fichier;
}

QString TdmAssistChargesProduitsExe::CheminExport(const QString& prefixe) const {
    // Takes the last three characters of the identifier: "VZ_Charges" with an Id ending in 456
    // gives VZ_Charges456.DBF. The folder is not created here, and CheminTransfert must be set,
    // which ImprimerPiece tests first.
    return AjouterBackslash(CheminTransfert) + prefixe + EtablissementCourant->Id.right(3) +
           QStringLiteral(".DBF");
}

void TdmAssistChargesProduitsExe::EcrireDbf(const QString& detail, const QString& localisation,
                                            const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogFichierDbase, detail + CalculsSql::TexteErreur(erreur), localisation);
        // Raising again keeps a failed creation from being followed by the filling, which would
        // then write to a table left from before or to none.
        throw;
    }
}
