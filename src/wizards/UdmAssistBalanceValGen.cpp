/*
 * Turns the summed entry lines of an establishment into trial balance rows, then hands them to the
 * report and to a DBF file. The query result stays in m_selection; ConstruireBalance works on a
 * copy in Comptes, where it merges subdivisions, drops rows without amounts, derives exit balances
 * and class totals and appends the recapitulation. ImprimerPiece2 drives the sequence: selection
 * in mode 1, building, cut to the starting class, binding to the report, then printing or export.
 * The totals in TotauxClasses come out of the building step, so the report and the export must
 * follow it.
 */
#include "UdmAssistBalanceValGen.h"

#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QDir>

#include <algorithm>

using namespace CalculsSql;

namespace {

constexpr int MessagePasDeBalance = 748; // "Pas de balance disponible : aucun compte n'a travaillé."

// The sums of the entry lines by account (every line), and of the establishment's opening entries by
// account, each grouped on the lines before the accounts are joined (the account index covers the sums).
const QString SqlComptes = QStringLiteral(
    "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, T.DEBIT, T.CREDIT, BE.DEBIT, BE.CREDIT, CCG.LIBELLE, "
    "PAR.PAR_VALEUR,"
    " CRP.NUMERO, CCG.SUBDIVISION, CCG.CLASSE, CRP.LIBELLE, BL.COMPTE_REFERENCE_ID IS NOT NULL"
    " FROM COMPTES_CG CCG"
    " JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) AS DEBIT,"
    "  CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) AS CREDIT"
    "  FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) AS DEBIT,"
    "  CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) AS CREDIT"
    "  FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
    "  WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = 'BE'"
    "  GROUP BY LEC.COMPTE_CG_ID) BE ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
    " JOIN PARAMETRES PAR ON PAR.PAR_CODE = CCG.CLASSE AND PAR.PAR_TYPE = :PAR_TYPE"
    " LEFT JOIN FONCTION_COMPTE BL ON BL.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
    " AND BL.FONCTION_ID = 'BLOUV'"
    " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID %1"
    " ORDER BY CCG.NUMERO, CCG.SUBDIVISION");

// Two non-zero amounts of opposite signs.
bool SensOpposes(const Montant& a, const Montant& b) {
    // A zero amount opposes nothing, so a settled account never blocks a merge by itself.
    return !a.estNul() && !b.estNul() && a.estNegatif() != b.estNegatif();
}

} // namespace

// The row's exit amounts must be set before the call: CalculerSoldes fills them just ahead of it.
void TObjTotaux::Ajouter(const TObjBalance& ligne) {
    DebitEntree += ligne.DebitEntree;
    CreditEntree += ligne.CreditEntree;
    DebitExercice += ligne.DebitExercice;
    CreditExercice += ligne.CreditExercice;
    DebitSortie += ligne.DebitSortie;
    CreditSortie += ligne.CreditSortie;
}

// Serves to add the eight class totals into the general slot.
void TObjTotaux::Ajouter(const TObjTotaux& totaux) {
    DebitEntree += totaux.DebitEntree;
    CreditEntree += totaux.CreditEntree;
    DebitExercice += totaux.DebitExercice;
    CreditExercice += totaux.CreditExercice;
    DebitSortie += totaux.DebitSortie;
    CreditSortie += totaux.CreditSortie;
}

// Delegates with the titles of piece 2. The two flags at the end keep the class number in the
// footer titles and let the user number the first credit page.
TdmAssistBalanceValGen::TdmAssistBalanceValGen(QObject* owner)
    : TdmAssistBalanceValGen(owner, {QStringLiteral("VZ-Piece 2"), QStringLiteral("2"),
                                     QStringLiteral("DES COMPTES DU GRAND LIVRE"),
                                     QStringLiteral("OPERATIONS EXERCICE"), QStringLiteral("BILAN DE SORTIE"),
                                     QStringLiteral("ACTIF"), QStringLiteral("PASSIF"), false, true}) {}

// The report is laid out once, here; its handlers read Comptes and TotauxClasses later, at each
// printing.
TdmAssistBalanceValGen::TdmAssistBalanceValGen(QObject* owner, const TModeleBalance& modele)
    : TdmTavoModIB(owner), m_modele(modele) {
    ConstruireRapport(modele);
}

TdmAssistBalanceValGen::~TdmAssistBalanceValGen() = default;

// ---- Selection ------------------------------------------------------------------------------------------

void TdmAssistBalanceValGen::SelectionnerComptes(const QString& negation) {
    // Works in two queries: the first finds the root that marks inactive values, the second reads
    // the accounts whose number starts with it, or those whose number does not.
    QSqlQuery racines;
    AffecterConnexion(racines, true);
    TdmModeleModule::Executer(racines,
                              QStringLiteral("SELECT R.RACINE FROM RACINES R"
                                             " JOIN FONCTION_RACINE FR ON FR.RACINE_ID = R.RACINE_ID"
                                             " WHERE FR.FONCTION_ID = 'VALIN' ORDER BY R.RACINE_ID"));
    // Only the first root by RACINE_ID counts; further ones are ignored.
    const QString racine =
        TdmModeleModule::Suivant(racines) ? DroiteSansBlancs(racines.value(0).toString()) : QString();
    // Cleared before the early return below, so that SelectionVide is true when no root exists and
    // the inactive values are asked for.
    m_selection.clear();
    // Only the emptiness of the argument matters; its text never enters the SQL.
    const bool valeursGenerales = !negation.isEmpty();
    // Without a root of inactive values the general values are every account, the inactive values none.
    if (racine.isEmpty() && !valeursGenerales)
        return;
    TParametresSql parametres = ParametresEtablissement();
    parametres.insert(QStringLiteral(":PAR_TYPE"), QStringLiteral("CLASS_LIB"));
    QString condition;
    // The placeholder is bound only when the clause that uses it is present. With a root of "46",
    // for example, the pattern is "46%": the general values leave out every number starting with
    // 46, the inactive values keep just those.
    if (!racine.isEmpty()) {
        condition = valeursGenerales ? QStringLiteral("AND CCG.NUMERO NOT LIKE :FONCTION_ID")
                                     : QStringLiteral("AND CCG.NUMERO LIKE :FONCTION_ID");
        parametres.insert(QStringLiteral(":FONCTION_ID"), racine + QLatin1Char('%'));
    }
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // The rows are read once, in order, so Qt need not keep those already passed.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, SqlComptes.arg(condition), parametres);
    while (TdmModeleModule::Suivant(requete)) {
        TObjBalance ligne;
        ligne.CompteId = requete.value(0).toInt();
        ligne.Numero = DroiteSansBlancs(requete.value(1).toString());
        // These two sums cover every line of the account, opening entries included; the next two
        // cover the opening entries alone and come from a left join, so they are NULL for an
        // account without any.
        const Montant debit = MontantColonne(requete, 2);
        const Montant credit = MontantColonne(requete, 3);
        const Montant debitEntree = MontantColonne(requete, 4);
        const Montant creditEntree = MontantColonne(requete, 5);
        ligne.Libelle = DroiteSansBlancs(requete.value(6).toString());
        ligne.LibelleClasse = requete.value(7).toString();
        ligne.NumeroReference = DroiteSansBlancs(requete.value(8).toString());
        ligne.Subdivision = requete.value(9).toString();
        ligne.Classe = requete.value(10).toInt();
        ligne.LibelleReference = DroiteSansBlancs(requete.value(11).toString());
        // The opening entries of the opening-balance account count among the year's movements.
        if (requete.value(12).toInt() == 1) {
            ligne.DebitExercice = debit;
            ligne.CreditExercice = credit;
        } else {
            // The opening part is taken out of the full sums so that it is not counted twice: a
            // debit of 1000 of which 400 is opening gives 400 on entry and 600 for the year. The
            // opening-balance account above would give 0 and 1000.
            ligne.DebitEntree = debitEntree;
            ligne.CreditEntree = creditEntree;
            ligne.DebitExercice = debit - debitEntree;
            ligne.CreditExercice = credit - creditEntree;
        }
        // The sort that follows is stable, so rows with the same number keep the query's order by
        // subdivision.
        m_selection << ligne;
    }
    // The rows are kept by account number, compared character by character.
    std::stable_sort(m_selection.begin(), m_selection.end(),
                     [](const TObjBalance& a, const TObjBalance& b) { return a.Numero < b.Numero; });
}

QStringList TdmAssistBalanceValGen::RemplirClasses() const {
    // Each row is compared with the last class added only, which relies on the rows of a class
    // being adjacent in the number order.
    QStringList classes;
    for (const TObjBalance& ligne : m_selection) {
        const QString classe = QString::number(ligne.Classe);
        if (classes.isEmpty() || classes.last() != classe)
            classes << classe;
    }
    return classes;
}

int TdmAssistBalanceValGen::NombreLignesComptes() const {
    // ConstruireBalance appends recapitulation rows even when there is no account, so the size of
    // Comptes can't tell whether the balance is empty.
    return static_cast<int>(std::count_if(Comptes.cbegin(), Comptes.cend(),
                                          [](const TObjBalance& l) { return !l.EstRecapitulation(); }));
}

// ---- Building the rows ----------------------------------------------------------------------------------

void TdmAssistBalanceValGen::ChargerComptes() {
    // The totals are accumulated by CalculerSoldes and ConstruireBalance, so a second build
    // without this reset would double them. Working on a copy of the selection lets the balance be
    // rebuilt without reading the accounts again.
    TotauxClasses = {};
    Comptes = m_selection;
}

void TdmAssistBalanceValGen::ChargerComptesNonRegroupes() {
    // The numbers lose their trailing blanks as in SelectionnerComptes; otherwise RegrouperComptes
    // would not find them in the set.
    ComptesNonRegroupes.clear();
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT CCG.NUMERO FROM COMPTES_CG CCG"
                                             " JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = "
                                             "CCG.COMPTE_REFERENCE_ID AND AC.AUTORISATION_ID = 'NRGRP'"
                                             " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                              ParametresEtablissement());
    while (TdmModeleModule::Suivant(requete))
        ComptesNonRegroupes.insert(DroiteSansBlancs(requete.value(0).toString()));
}

// Walks the rows run by run and folds a whole run into its first row, or leaves the whole run as
// it is. It needs the rows of one reference account side by side, and must come before
// CalculerSoldes, which derives the exit amounts from the merged sums.
void TdmAssistBalanceValGen::RegrouperComptes() {
    qsizetype i = 0;
    while (i < Comptes.size()) {
        TObjBalance& courant = Comptes[i];
        // The run: the rows that follow the current one under the same reference account.
        qsizetype fin = i + 1;
        // The index fin ends one past the run: if rows 3, 4 and 5 share a reference, fin is 6.
        while (fin < Comptes.size() && Comptes.at(fin).NumeroReference == courant.NumeroReference)
            ++fin;
        // The first row decides for its run: an account that is no subdivision, or one never merged.
        if (courant.Subdivision != QLatin1String("O") ||
            (CodeReseau != 0 && ComptesNonRegroupes.contains(courant.Numero))) {
            // The whole run is skipped, so its later rows are not tried as the start of a shorter
            // run. The set of accounts never merged is consulted only when CodeReseau is not 0.
            i = fin;
            continue;
        }
        // Every pair is compared, not just each row with the first, because a zero balance hides a
        // conflict: with balances 0, 50 and -20 the first row opposes neither, but 50 against -20
        // refuses the merge. The opening balances must agree as well as the overall ones.
        bool refuse = false;
        for (qsizetype a = i; a < fin && !refuse; ++a)
            for (qsizetype b = a + 1; b < fin && !refuse; ++b)
                refuse = SensOpposes(Comptes.at(a).Solde(), Comptes.at(b).Solde()) ||
                         SensOpposes(Comptes.at(a).SoldeEntree(), Comptes.at(b).SoldeEntree());
        if (refuse) {
            i = fin;
            continue;
        }
        // A run of one row has no pair to refuse it, so a lone subdivision also takes the number
        // and label of its reference account. The other descriptive fields stay those of the first
        // row.
        courant.Numero = courant.NumeroReference;
        courant.Libelle = courant.LibelleReference;
        for (qsizetype k = i + 1; k < fin; ++k) {
            const TObjBalance& suivant = Comptes.at(k);
            courant.DebitEntree += suivant.DebitEntree;
            courant.CreditEntree += suivant.CreditEntree;
            courant.DebitExercice += suivant.DebitExercice;
            courant.CreditExercice += suivant.CreditExercice;
        }
        // The reference courant points into the list and is not used after this removal. In the
        // example of rows 3 to 5, two rows go from index 4 and the walk resumes at 4.
        Comptes.remove(i + 1, fin - i - 1);
        ++i;
    }
}

void TdmAssistBalanceValGen::CalculerSoldes() {
    // Must run before the recapitulation rows are appended: their class 9 would raise the error
    // below. The check also protects the index into TotauxClasses.
    for (TObjBalance& ligne : Comptes) {
        // A class outside 1 to 8 has no totals: the plan of accounts is wrong, not the balance.
        if (ligne.Classe < 1 || ligne.Classe > 8)
            throw EErrorPiece(
                QStringLiteral("Le compte %1 est de la classe %2 : la balance ne connaît que les "
                               "classes 1 à 8.")
                    .arg(ligne.Numero)
                    .arg(ligne.Classe));
        // The balance goes to one side only, as a positive amount: debits of 100 and 50 against
        // credits of 30 and 200 give -80, hence 0 in debit and 80 in credit. A zero balance leaves
        // both sides at zero.
        const Montant solde = ligne.Solde();
        ligne.DebitSortie = solde.estNegatif() ? Montant() : solde;
        ligne.CreditSortie = solde.estNegatif() ? -solde : Montant();
        // Comes last in the loop because the totals also take the exit amounts just set.
        TotauxClasses[ligne.Classe - 1].Ajouter(ligne);
    }
}

void TdmAssistBalanceValGen::ConstruireBalance() {
    // The order matters: merging needs the set of accounts never merged, and the exit balances
    // need the merged rows.
    ChargerComptes();
    ChargerComptesNonRegroupes();
    RegrouperComptes();
    // A row goes only when its four amounts are all zero. An account with 100 in debit and 100 in
    // credit has no balance but stays, since it had movements.
    Comptes.removeIf([](const TObjBalance& l) {
        return l.DebitEntree.estNul() && l.CreditEntree.estNul() && l.DebitExercice.estNul() &&
               l.CreditExercice.estNul();
    });
    CalculerSoldes();
    // This slot starts at zero thanks to the reset in ChargerComptes and grows by one class at
    // each turn of the loop.
    TObjTotaux& general = TotauxClasses[NbClasses - 1];
    for (int classe = 1; classe <= 8; ++classe) {
        const TObjTotaux& totaux = TotauxClasses[classe - 1];
        TObjBalance recapitulation;
        // Class 9 is what marks the row for EstRecapitulation and gives it a group of its own in
        // the report.
        recapitulation.Classe = 9;
        recapitulation.Numero = QString::number(classe);
        recapitulation.Libelle = QStringLiteral("TOTAUX CLASSE ") + QString::number(classe);
        recapitulation.DebitEntree = totaux.DebitEntree;
        recapitulation.CreditEntree = totaux.CreditEntree;
        recapitulation.DebitExercice = totaux.DebitExercice;
        recapitulation.CreditExercice = totaux.CreditExercice;
        recapitulation.DebitSortie = totaux.DebitSortie;
        recapitulation.CreditSortie = totaux.CreditSortie;
        Comptes << recapitulation;
        general.Ajouter(totaux);
    }
}

void TdmAssistBalanceValGen::FiltrerClasseDepart() {
    // Stops at the first row whose class is high enough, so it counts on rows in class order. The
    // recapitulation rows, in class 9, come through, and the totals are left whole.
    while (!Comptes.isEmpty() && Comptes.first().Classe < ClasseDepart)
        Comptes.removeFirst();
}

// ---- Printing -------------------------------------------------------------------------------------------

void TdmAssistBalanceValGen::ImprimerPiece2(quint8 mode) {
    // Mode 0 relies on a selection made beforehand; mode 1 makes its own and resets the two
    // choices of the wizard, so that an earlier use can't shorten or renumber the report.
    if (mode == 1) {
        ReinitialiserTransaction(false);
        PremierNumeroPage = 0;
        ClasseDepart = 1;
        SelectionnerComptes(QStringLiteral("not "));
    }
    ConstruireBalance();
    LignesDBF = Comptes;
    if (ClasseDepart > 1)
        FiltrerClasseDepart();
    // Bound after the cut, because the number of records is taken from the size of Comptes at that
    // moment.
    LierRapport();
    if (mode == 0) {
        // The count is made after the cut too: a starting class above the last class with accounts
        // also raises the message, and then no DBF file is written.
        if (NombreLignesComptes() == 0)
            throw EErrorPiece(dmMain->GetTexteMessage(MessagePasDeBalance));
        pprDocument.imprimer();
    }
    // Without a current user there are no full rights, hence no export.
    const bool droitsComplets = UtilisateurCourant && UtilisateurCourant->NiveauAcces(
                                                          QStringLiteral("ActionBalValGen")) == fmReadWrite;
    if (droitsComplets && (mode == 1 || Imprime)) {
        CreerFichierDBF();
        RemplirFichierDBF();
    }
}

// ---- FVZAC1.DBF -----------------------------------------------------------------------------------------

void TdmAssistBalanceValGen::CreerFichierDBF() {
    // The missing parent folders are created as well; a folder that already exists is not a
    // failure.
    const QString dossier = CheminDossierEtab(EtablissementCourant->Id);
    if (!QDir().mkpath(dossier))
        throw Exception(QStringLiteral("Création du dossier impossible : ") + dossier);
    TStructureDbf structure;
    structure.AjouterDate(QStringLiteral("ANEX"));
    CreerChampNumDBF(structure, QStringLiteral("TRIM"), 0, 1);
    structure.AjouterCaractere(QStringLiteral("VZETAB"), 8);
    structure.AjouterCaractere(QStringLiteral("VZNCPT"), 10);
    structure.AjouterCaractere(QStringLiteral("LVZNCPT"), 30);
    for (int i = 1; i <= 6; ++i)
        CreerChampNumDBF(structure, QStringLiteral("VZVZ%1").arg(i), 2, 15);
    structure.AjouterCaractere(QStringLiteral("AGNUM"), 8);
    CreerChampNumDBF(structure, QStringLiteral("NUMORD"), 0, 4);
    // Must come before RemplirFichierDBF, which uses m_fichier without testing it.
    m_fichier = TTableDbf::Creer(AjouterBackslash(dossier) + QStringLiteral("FVZAC1.DBF"), structure);
}

void TdmAssistBalanceValGen::RemplirFichierDBF() {
    // The last parameter is generic because a balance row and a totals object carry the same six
    // amount names.
    const auto ajouter = [this](const QString& numero, const QString& libelle, const auto& m) {
        TEnregistrementDbf& e = m_fichier->Ajouter();
        e.Fixer(QStringLiteral("TRIM"), qint64{9});
        e.Fixer(QStringLiteral("VZETAB"), EtablissementCourant->Id);
        e.Fixer(QStringLiteral("VZNCPT"), numero);
        if (!libelle.isEmpty())
            e.Fixer(QStringLiteral("LVZNCPT"), libelle);
        // The order differs from that of the structures: debit then credit are not paired for the
        // entry and the year, so VZVZ2 holds the year's debit and VZVZ3 the opening credit.
        const Montant montants[] = {m.DebitEntree,    m.DebitExercice, m.CreditEntree,
                                    m.CreditExercice, m.DebitSortie,   m.CreditSortie};
        for (int i = 0; i < 6; ++i)
            e.Fixer(QStringLiteral("VZVZ%1").arg(i + 1), montants[i]);
    };
    for (const TObjBalance& ligne : LignesDBF)
        ajouter(ligne.Numero, ligne.EstRecapitulation() ? QString() : ligne.Libelle, ligne);
    // The closing record holds the general totals and, like the recapitulation rows, gets no
    // label.
    ajouter(QStringLiteral("TCLASSE"), {}, TotauxClasses[NbClasses - 1]);
    m_fichier->Enregistrer();
}
