/*
 * Builds the academic upload and lists the pieces it depends on. GenererFichiers takes the next
 * upload number, marks the source DBF files with it, copies them, derives the text files from them
 * and zips these, and only then records the number in the database. The order matters: the text
 * files read back the agency and number that the marking wrote. Pieces, PiecesEditees,
 * CheminsCopies and CheminZip keep the outcome for the caller.
 */
#include "UdmRemonteeAcademique.h"

#include "AnnulationSurEchec.h"
#include "ChampsRequete.h"
#include "Dbf.h"
#include "FichierPipe.h"
#include "Fichiers.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"
#include "Zip.h"

#include <QSqlQuery>

namespace {

constexpr int LogMajNumero = 766; // "Erreur lors de la mise à jour du numéro de remontée académique ! "

const QString PieceAEditer = QStringLiteral("Pièce à éditer");

// A text file of the package: its name, its source and the fields of each line after the year ("VZVZ"
// fields are amounts).
struct TFichierTexte {
    const char* nom;
    const char* source;
    QStringList champs;
};

// Montants(3) gives VZVZ1, VZVZ2 and VZVZ3. ValeurChamp recognises amounts by this prefix.
QStringList Montants(int nombre) {
    QStringList champs;
    for (int i = 1; i <= nombre; ++i)
        champs << QStringLiteral("VZVZ%1").arg(i);
    return champs;
}

// The order of the fields is the order of the columns written. A BALANCE line has 13: the year, 2
// leading fields, 2 for the account, 6 amounts and 2 closing fields; a CHARGACT line has 11. The
// three partial lists must be declared before the table that is built from them.
const QList<TFichierTexte>& FichiersTexte() {
    static const QStringList debut{QStringLiteral("TRIM"), QStringLiteral("VZETAB")};
    static const QStringList fin{QStringLiteral("AGNUM"), QStringLiteral("NUMORD")};
    static const QStringList compte{QStringLiteral("EXT"), QStringLiteral("VZSERV"),
                                    QStringLiteral("VZNCPT")};
    static const QList<TFichierTexte> fichiers{
        {"BALANCE", "FVZAC1.dbf",
         debut + QStringList{QStringLiteral("VZNCPT"), QStringLiteral("LVZNCPT")} + Montants(6) + fin},
        {"CHARGES", "FVZAC2.dbf", debut + compte + Montants(5) + fin},
        {"PRODUITS", "FVZAC3.dbf", debut + compte + Montants(6) + fin},
        {"CHARGACT", "FVZAC21.dbf", debut + QStringList{QStringLiteral("VZACT")} + Montants(5) + fin},
        {"PRODACT", "FVZAC31.dbf", debut + QStringList{QStringLiteral("VZACT")} + Montants(6) + fin},
    };
    return fichiers;
}

// A field of a document file as the upload writes it: an amount as plain digits with '.' and the
// database's decimals (never a thousands separator, whatever the display uses); any other field its text
// without trailing blanks.
QString ValeurChamp(const TEnregistrementDbf& enregistrement, const QString& champ) {
    if (champ.startsWith(QStringLiteral("VZVZ")))
        return enregistrement.EnMontant(champ).versTexte(NbDecimales);
    return enregistrement.Texte(champ);
}

void Signaler(const std::function<void(const QString&)>& progression, const QString& etape) {
    // The callback is optional, and calling an empty std::function would throw.
    if (progression)
        progression(etape);
}

} // namespace

TdmRemonteeAcademique::TdmRemonteeAcademique(QObject* owner)
    : TdmTavoModIB(owner), pprBordereau(QStringLiteral("pprBordereau")) {
    ConstruireBordereau();
}

TdmRemonteeAcademique::~TdmRemonteeAcademique() = default;

const QStringList& TdmRemonteeAcademique::FichiersSources() {
    // These must include every source named in FichiersTexte: only the files listed here are
    // marked, and a text file made from another would carry whatever number was left in it.
    static const QStringList fichiers{QStringLiteral("FVZAC1.dbf"), QStringLiteral("FVZAC2.dbf"),
                                      QStringLiteral("FVZAC3.dbf"), QStringLiteral("FVZAC21.dbf"),
                                      QStringLiteral("FVZAC31.dbf")};
    return fichiers;
}

QString TdmRemonteeAcademique::PieceDuFichier(const QString& fichier) {
    // The point after the 1 makes this match FVZAC1 alone. The next test has none, so that it
    // covers both FVZAC2 and FVZAC21; every other name falls to piece 4.
    if (fichier.startsWith(QStringLiteral("FVZAC1."), Qt::CaseInsensitive))
        return QStringLiteral("2");
    if (fichier.startsWith(QStringLiteral("FVZAC2"), Qt::CaseInsensitive))
        return QStringLiteral("3");
    return QStringLiteral("4");
}

QString TdmRemonteeAcademique::DossierEtablissement() const {
    return AjouterBackslash(CheminDossierEtab(EtablissementCourant->Id));
}

// ---- The list of pieces 2 to 4
// ------------------------------------------------------------------------------

void TdmRemonteeAcademique::ChargerPieces() {
    Pieces.clear();
    PiecesEditees = false;
    // The establishment is tested inside the joined part of the query, not in its WHERE clause,
    // where the test would drop the pieces that have no printed state.
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // A piece without a printed state for the Ordanel is listed, as not printed.
    Executer(
        requete,
        QStringLiteral("SELECT PT.PIECE_TAVO_ID, PT.NUMERO, PT.LIBELLE, EP.EDITEE FROM PIECES_TAVO PT"
                       " LEFT JOIN (EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                       " AND O.ETABLISSEMENT_ID = :ETABLISSEMENT_ID) ON EP.PIECE_TAVO_ID = PT.PIECE_TAVO_ID"
                       " WHERE PT.NUMERO IN ('2', '3', '4') AND PT.EDITION_GLOBALE <> 0"
                       " ORDER BY PT.EDITION_GLOBALE"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    QStringList editees;
    while (Suivant(requete)) {
        TPieceTavo piece;
        piece.PieceTavoId = EntierChamp(requete, "PIECE_TAVO_ID", 0);
        // With trailing blanks kept, the number would not equal "2", "3" or "4" in the test at the
        // end.
        piece.Numero = DroiteSansBlancs(TexteChamp(requete, "NUMERO"));
        piece.Libelle = TexteChamp(requete, "LIBELLE");
        piece.Editee = ChampEgalO(requete, "EDITEE");
        if (!piece.Editee)
            piece.Message = PieceAEditer;
        else
            editees << piece.Numero;
        Pieces.append(piece);
    }
    // All three numbers are required, so a piece that the query does not return counts as not
    // printed.
    PiecesEditees = editees.contains(QStringLiteral("2")) && editees.contains(QStringLiteral("3")) &&
                    editees.contains(QStringLiteral("4"));
}

QList<QStringList> TdmRemonteeAcademique::RemplirGrille() {
    // Reads the pieces again on each call, so the grid and PiecesEditees come from the same
    // reading.
    ChargerPieces();
    QList<QStringList> lignes;
    for (const TPieceTavo& piece : Pieces)
        lignes.append({piece.Libelle, piece.Editee ? QStringLiteral("OUI") : QString(), piece.Message});
    return lignes;
}

// ---- The package -----------------------------------------------------------------------------------------

int TdmRemonteeAcademique::DernierNumeroRemontee(const QString& etablissementId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    Executer(requete,
             QStringLiteral("SELECT MAX(REMONTEE) AS REMONTEE FROM ORDANELS WHERE ETABLISSEMENT_ID = "
                            ":ETABLISSEMENT_ID"),
             {{QStringLiteral(":ETABLISSEMENT_ID"), etablissementId}});
    // MAX returns a row even when nothing has been sent, with NULL in it; the 0 given as default
    // then makes the first upload number 1.
    return Suivant(requete) ? EntierChamp(requete, "REMONTEE", 0) : 0;
}

QDate TdmRemonteeAcademique::DateNominationComptable() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    Executer(requete,
             QStringLiteral("SELECT DATE_NOMINATION_COMPTABLE FROM ORDANELS WHERE ETABLISSEMENT_ID = "
                            ":ETABLISSEMENT_ID"),
             {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    // No row, or a NULL date, gives an invalid QDate, which LigneUAI writes as an empty field.
    return Suivant(requete) ? requete.value(0).toDate() : QDate();
}

void TdmRemonteeAcademique::GenererFichiers(const QString& dossier,
                                            const std::function<void(const QString&)>& progression) {
    // Taken once and passed on, so that the DBF files, the UAI line and the database agree. If the
    // last number is 4, this run uses 5; should it fail before the commit, 4 stays recorded and
    // the next run takes 5 again.
    const int numero = DernierNumeroRemontee(EtablissementCourant->Id) + 1;
    Signaler(progression, QStringLiteral("Marquage des fichiers des pièces"));
    for (const QString& fichier : FichiersSources())
        CompleterFichierDBF(fichier, numero);
    Signaler(progression, QStringLiteral("Copie des fichiers des pièces"));
    CopierFichiersDBF(dossier);
    Signaler(progression, QStringLiteral("Ecriture et compression des fichiers de la remontée"));
    GenererFichiersTexte(dossier, numero);
    Signaler(progression, QStringLiteral("Enregistrement de la remontée"));
    try {
        // Both updates are committed together or not at all, and only once the zip exists. A
        // failure undoes them and is passed on to the caller; the files already written stay in
        // the folder.
        dmMain->StartTrans(true);
        MAJNumRemontee(numero);
        MajRemonteeFaite(EtablissementCourant->Ordanel.Id(), true);
        dmMain->CommitTrans();
    } catch (const std::exception&) {
        AnnulerTransactionOuverte();
        throw;
    }
}

void TdmRemonteeAcademique::CompleterFichierDBF(const QString& fichier, int numeroRemontee) {
    // Changes the establishment's own files, not copies. The same three fields are overwritten on
    // every record, so a later run simply replaces the earlier number.
    TTableDbf table = TTableDbf::Ouvrir(DossierEtablissement() + fichier);
    // ANEX takes a date, so the year is given as its 1 January: 2024 becomes 2024-01-01.
    const QDate annee(AnneeExercice, 1, 1);
    for (TEnregistrementDbf& enregistrement : table.Enregistrements()) {
        enregistrement.Fixer(QStringLiteral("ANEX"), annee);
        enregistrement.Fixer(QStringLiteral("AGNUM"), EtablissementCourant->AgenceId);
        enregistrement.Fixer(QStringLiteral("NUMORD"), qint64{numeroRemontee});
    }
    table.Enregistrer();
}

void TdmRemonteeAcademique::CopierFichiersDBF(const QString& dossier) {
    // After a failure, the list holds only the copies made before it.
    CheminsCopies.clear();
    // The sixth to eighth characters of the identifier: "0123456A" gives "56A", and FVZAC1.dbf is
    // copied as FVZAC1.56A.
    const QString suffixe = EtablissementCourant->Id.mid(5, 3);
    for (const QString& fichier : FichiersSources()) {
        const QString destination = dossier + fichier.section(u'.', 0, 0) + u'.' + suffixe;
        try {
            Fichiers::CopierFichierSansEcraser(DossierEtablissement() + fichier, destination);
        } catch (const std::exception& erreur) {
            const QString texte = QStringLiteral("Erreur lors de la copie du fichier ") + fichier;
            // The cause goes to the log only; the exception raised next carries just the text that
            // names the file.
            CalculsSql::JournaliserErreur(QStringLiteral("VZAL : ") + texte,
                                          CalculsSql::TexteErreur(erreur) +
                                              QStringLiteral(" TdmRemonteeAcademique.CopierFichiersDBF"));
            throw ECopyFileErr(texte);
        }
        CheminsCopies.append(destination);
    }
}

void TdmRemonteeAcademique::GenererFichiersTexte(const QString& dossier, int numeroRemontee) {
    const QString annee = QString::number(AnneeExercice);
    // Collects one line for each text file that has lines: its name, its line count and its
    // digest. It is saved after the others and has no line about itself.
    TFichierPipe controle(dossier + QStringLiteral("CONTROLE"));
    QStringList archives;
    // A file without lines has no line in CONTROLE; it goes into the zip all the same.
    const auto noter = [&](const TFichierPipe& fichier, const QString& nom) {
        // Call this only after the file has been saved, since the digest is read from the file on
        // disk.
        archives.append(fichier.Chemin());
        if (fichier.NombreLignes() > 0)
            controle.AjouterLigne(
                {nom, QString::number(fichier.NombreLignes()), EmpreinteMD5(fichier.Chemin())});
    };
    for (const TFichierTexte& description : FichiersTexte()) {
        const QString nom = QString::fromLatin1(description.nom);
        const TTableDbf source =
            TTableDbf::Ouvrir(DossierEtablissement() + QString::fromLatin1(description.source));
        TFichierPipe texte(dossier + nom);
        for (const TEnregistrementDbf& enregistrement : source.Enregistrements()) {
            QStringList valeurs{annee};
            for (const QString& champ : description.champs)
                valeurs.append(ValeurChamp(enregistrement, champ));
            texte.AjouterLigne(valeurs);
        }
        texte.Enregistrer();
        noter(texte, nom);
    }
    TFichierPipe uai(dossier + QStringLiteral("UAI"));
    uai.AjouterLigne(LigneUAI(numeroRemontee));
    uai.Enregistrer();
    noter(uai, QStringLiteral("UAI"));

    // Must follow the last call to noter, or the UAI line would be missing from it.
    controle.Enregistrer();
    archives.append(controle.Chemin());

    TArchiveZip zip(dossier + EtablissementCourant->Id + QStringLiteral(".zip"));
    for (const QString& chemin : archives)
        zip.AjouterFichier(chemin);
    zip.Ecrire();
    // Set only once the zip is written; a failure before leaves the previous value.
    CheminZip = zip.Chemin();
}

QStringList TdmRemonteeAcademique::LigneUAI(int numeroRemontee) {
    const TEtablissement& e = *EtablissementCourant;
    const bool budgetAnnexe = e.TypeStructure == 3;
    const QDate nomination = DateNominationComptable();
    // The fields are identified by their position alone, so a missing value is written empty and
    // never skipped. An annexed budget (structure type 3) gives its principal budget's identifier
    // in the fourth field, with "BA"; any other repeats its own, with "BP".
    return {QString::number(AnneeExercice), QStringLiteral("9"), e.Id,
            budgetAnnexe ? e.BudgetPrincipal : e.Id, e.AgenceId,
            budgetAnnexe ? QStringLiteral("BA") : QStringLiteral("BP"), e.Patronyme, e.Siret, e.Comptable,
            nomination.isValid() ? nomination.toString(QStringLiteral("yyyyMMdd")) : QString(), e.AcademieId,
            e.DepartementId,
            // A collectivity without region leaves the field empty, never -1.
            e.RegionId < 0 ? QString() : QString::number(e.RegionId), e.LibCollectivite,
            QString::number(numeroRemontee)};
}

void TdmRemonteeAcademique::MAJNumRemontee(int numeroRemontee) {
    try {
        QSqlQuery requete;
        AffecterConnexion(requete, true);
        // Updates every ORDANELS row of the establishment; DernierNumeroRemontee reads the number
        // back from there for the next upload.
        Executer(requete,
                 QStringLiteral("UPDATE ORDANELS SET REMONTEE = :REMONTEE WHERE ETABLISSEMENT_ID = "
                                ":ETABLISSEMENT_ID"),
                 {{QStringLiteral(":REMONTEE"), numeroRemontee},
                  {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogMajNumero, CalculsSql::TexteErreur(erreur),
                       QStringLiteral("TdmRemonteeAcademique.MAJNumRemontee"));
        // Passed on after logging, so that GenererFichiers cancels the transaction.
        throw;
    }
}

QString TdmRemonteeAcademique::EmpreinteMD5(const QString& chemin) {
    return Fichiers::EmpreinteMD5(chemin, Fichiers::CasseHexa::Majuscules);
}
