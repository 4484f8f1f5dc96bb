// Times three annexes over the large demo year for one establishment, each prepared as the complete
// edition asks (computed in its transaction, the report ready, nothing shown): the concordance of annex
// budgets (piece 17), the elements of financial analysis (piece 14) and the provisions statement (piece
// 13), each beside the best single query giving the same sums, as a ratio; then the layout of each.
//   bench_annexes [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each piece under 100 ms for an establishment of about 25 000 lines, within 1.5 times its query,
// and at least 200 pages a second laid out. Without --etablissement, the establishment with the most
// ledger lines (the agency, the support of the annex budget). --pdf FILE.pdf keeps the three pieces rendered
// to PDF as FILE-17.pdf, FILE-14.pdf and FILE-13.pdf. The
// test server is the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "MesuresDocument.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UdmConcordance.h"
#include "UdmElemAnalyseFinanciere.h"
#include "UdmTableauProvisions.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

int Lignes(QSqlQuery& requete) {
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

// Piece 17: each linking account of the main budget and each counterpart in its annex budget (the
// annex's accounts of function TRSRV or LIAET), with their debit and credit sums over every entry, each
// account's sums read on the covering account index.
int Concordance(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT SS.SACD_ID, CP.NUMERO, CP.LIBELLE,"
            " (SELECT SUM(L.DEBIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = CP.COMPTE_CG_ID),"
            " (SELECT SUM(L.CREDIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = CP.COMPTE_CG_ID),"
            " J.NUMERO, E.PATRONYME,"
            " (SELECT SUM(L.DEBIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = J.COMPTE_CG_ID),"
            " (SELECT SUM(L.CREDIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = J.COMPTE_CG_ID)"
            " FROM SACD_SANS_PJ SS JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = SS.SACD_ID"
            " JOIN COMPTES_CG CP ON CP.COMPTE_CG_ID IN (SS.COMPTE_CG_ID, SS.COMPTE_LIAISON_ID)"
            " JOIN COMPTES_CG J ON J.ETABLISSEMENT_ID = SS.SACD_ID"
            " JOIN FONCTION_COMPTE FC ON FC.COMPTE_REFERENCE_ID = J.COMPTE_REFERENCE_ID"
            " AND FC.FONCTION_ID = IF(CP.COMPTE_CG_ID = SS.COMPTE_LIAISON_ID, 'LIAET', 'TRSRV')"
            " WHERE SS.ETABLISSEMENT_ID = :E ORDER BY CP.NUMERO"),
        {{QStringLiteral(":E"), etablissement}});
    return Lignes(requete);
}

// Piece 14, year N: for each code the piece reads (working capital, requirement, treasury, charges,
// charges payable, customers, sales), the sums of the establishment's accounts that carry it: every
// entry, and the year's own entries (opening and closing entries left out), with the debit and credit
// balances account by account.
int AnalyseFinanciere(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT COD.CODE, SUM(S.D), SUM(S.C), SUM(GREATEST(S.D - S.C, 0)), SUM(GREATEST(S.C - S.D, 0)),"
            " SUM(S.DA), SUM(S.CA)"
            " FROM (SELECT CCG.COMPTE_CG_ID, AC.AUTORISATION_ID AS CODE FROM COMPTES_CG CCG"
            "       JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            "       WHERE CCG.ETABLISSEMENT_ID = :E"
            "       AND AC.AUTORISATION_ID IN ('FDRC1', 'FDRC2', 'BFDR1', 'BFDR2', 'JFDR', 'TMCP')"
            "       UNION ALL SELECT CCG.COMPTE_CG_ID, FC.FONCTION_ID FROM COMPTES_CG CCG"
            "       JOIN FONCTION_COMPTE FC ON FC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            "       WHERE CCG.ETABLISSEMENT_ID = :E AND FC.FONCTION_ID IN ('TRSRV', 'CLIEN', 'VPRES')) COD"
            " JOIN (SELECT L.COMPTE_CG_ID, SUM(L.DEBIT) AS D, SUM(L.CREDIT) AS C,"
            "       SUM(IF(ECR.ORIGINE IN ('BE', 'VZ'), 0, L.DEBIT)) AS DA,"
            "       SUM(IF(ECR.ORIGINE IN ('BE', 'VZ'), 0, L.CREDIT)) AS CA"
            "       FROM COMPTES_CG CC JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CC.COMPTE_CG_ID"
            "       JOIN ECRITURES ECR ON ECR.ECRITURE_ID = L.ECRITURE_ID"
            "       WHERE CC.ETABLISSEMENT_ID = :E GROUP BY L.COMPTE_CG_ID) S ON S.COMPTE_CG_ID = "
            "COD.COMPTE_CG_ID"
            " GROUP BY COD.CODE"),
        {{QStringLiteral(":E"), etablissement}});
    return Lignes(requete);
}

// Piece 13: for each kind of provision and each account that carries it, the opening entries' credit
// minus debit and the year's credits and debits.
int Provisions(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT AC.AUTORISATION_ID, A.LIBELLE, CCG.NUMERO, CCG.LIBELLE,"
            " SUM(IF(ECR.ORIGINE = 'BE', L.CREDIT - L.DEBIT, 0)),"
            " SUM(IF(ECR.ORIGINE = 'BE', 0, L.CREDIT)), SUM(IF(ECR.ORIGINE = 'BE', 0, L.DEBIT))"
            " FROM AUTORISE_COMPTE AC JOIN AUTORISATIONS A ON A.AUTORISATION_ID = AC.AUTORISATION_ID"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = AC.COMPTE_REFERENCE_ID AND "
            "CCG.ETABLISSEMENT_ID = :E"
            " JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = L.ECRITURE_ID"
            " WHERE AC.AUTORISATION_ID IN ('PRVRC', 'PRVIM', 'PRVSE', 'PRVDT', 'PRVVZ')"
            " GROUP BY AC.AUTORISATION_ID, A.LIBELLE, CCG.NUMERO, CCG.LIBELLE"),
        {{QStringLiteral(":E"), etablissement}});
    return Lignes(requete);
}

void Afficher(const char* piece, double calcul, double requete, double miseEnPage, int pages) {
    std::printf("%s\n", piece);
    AfficherMesures(calcul, requete, miseEnPage, pages);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_annexes");
    if (!options)
        return 2;
    QString etablissement = options->Etablissement;
    TSessionBench session;
    if (!session.Ouverte() || !session.EntrerPourDocument(etablissement))
        return 1;
    const int lignes = session.LignesEcritures(etablissement);
    const QSqlDatabase connexion = session.Connexion();

    TdmConcordance concordance;
    TdmElemAnalyseFinanciere analyse;
    TdmTableauProvisions provisions;
    int lignesRequete[3] = {};
    TDocumentRapport documents[3];
    bool coherent = false;
    const std::vector<double> medianes = MedianesAlternees(
        options->Repetitions,
        {[&] { coherent = concordance.EditerConcordance(false, etablissement); },
         [&] { lignesRequete[0] = Concordance(connexion, etablissement); },
         [&] { documents[0] = concordance.pprDocument.generer(); }, [&] { analyse.Initialiser(false); },
         [&] { lignesRequete[1] = AnalyseFinanciere(connexion, etablissement); },
         [&] { documents[1] = analyse.pprDocument.generer(); }, [&] { provisions.Initialiser(false); },
         [&] { lignesRequete[2] = Provisions(connexion, etablissement); },
         [&] { documents[2] = provisions.pprDocument.generer(); }});

    std::printf("annexes of %s: %d ledger lines\n", qPrintable(etablissement), lignes);
    Afficher(qPrintable(QStringLiteral("piece 17: %1 pairs (%2 by the query), %3")
                            .arg(concordance.Lignes().size())
                            .arg(lignesRequete[0])
                            .arg(coherent ? QStringLiteral("coherent") : QStringLiteral("not coherent"))),
             medianes[0], medianes[1], medianes[2], documents[0].nombrePages());
    Afficher(qPrintable(QStringLiteral("piece 14: %1 codes by the query").arg(lignesRequete[1])), medianes[3],
             medianes[4], medianes[5], documents[1].nombrePages());
    Afficher(qPrintable(QStringLiteral("piece 13: %1 accounts (%2 by the query)")
                            .arg(provisions.Lignes().size())
                            .arg(lignesRequete[2])),
             medianes[6], medianes[7], medianes[8], documents[2].nombrePages());
    // FILE.pdf becomes FILE-17.pdf, FILE-14.pdf and FILE-13.pdf.
    const char* const pieces[] = {"17", "14", "13"};
    for (int i = 0; i < 3 && !options->Pdf.isEmpty(); ++i) {
        QString fichier = options->Pdf;
        fichier.insert(fichier.endsWith(QStringLiteral(".pdf")) ? fichier.size() - 4 : fichier.size(),
                       QLatin1Char('-') + QLatin1String(pieces[i]));
        if (!TRenduPdf::ecrire(documents[i], fichier)) {
            std::fprintf(stderr, "bench_annexes: cannot write %s\n", qPrintable(fichier));
            return 1;
        }
    }
    return 0;
}
