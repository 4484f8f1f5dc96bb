// Times the three annexes whose data the agent enters on their own screens, prepared as the complete
// edition asks for them for the agency of the large demo year: the cash and portfolio minutes (piece 15:
// the denominations and their stored count, the cash balances of the agency and of the establishments it
// keeps, the active values, the inactive-value and portfolio accounts), the deposit account's development
// (piece 16: the account, its balance and the reconciling operations) and the housing consumptions (piece
// 20: the periods of the lodgings). Each beside the best single query giving the same figures, as a ratio;
// then the layout of each document.
//   bench_annexes_saisies [--etablissement ID] [--repetitions N] [--pdf FILE]
// Goals: each preparation under 100 ms for an establishment of about 25 000 lines, within 1.5 times its
// query, and at least 200 pages a second laid out. Without --etablissement, the agency. --pdf keeps piece 15
// rendered to FILE, and pieces 16 and 20 to FILE with "-16" and "-20" before ".pdf". The test server is
// the one the ORDANEL_TEST_DB_* variables name (bench/README.md).

#include "MedianeBench.h"
#include "OptionsDocument.h"
#include "SessionBench.h"

#include "GestionMessages.h"
#include "ModeleModule.h"
#include "RenduPdf.h"
#include "UGlobals.h"
#include "UdmDevCCPTresorEtFarpi.h"
#include "UdmEtatConso.h"
#include "UdmPVCaisse.h"

#include <QApplication>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

int Lire(QSqlQuery& requete) {
    int lignes = 0;
    while (requete.next())
        ++lignes;
    return lignes;
}

// Piece 15's figures in one statement: the sums of the cash, portfolio and charges accounts of the agency
// and of the establishments whose cash it keeps, by account, the lines summed in a derived table on the
// covering account index; then the stored count's total and the active values.
int RequetePiece15(const QSqlDatabase& connexion, const QString& agence) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.ETABLISSEMENT_ID, FOC.FONCTION_ID, CCG.NUMERO, T.D, T.C FROM COMPTES_CG CCG"
            " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND FOC.FONCTION_ID IN ('CAISS', 'TVALP', 'TVALC', 'PCHAR')"
            " JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = CCG.ETABLISSEMENT_ID"
            " AND (E.ETABLISSEMENT_ID = :A OR (E.AGENCE_ID = :A AND FOC.FONCTION_ID = 'CAISS'"
            " AND COALESCE(E.TYPE_STRUCTURE, 0) <> 3))"
            " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS D, SUM(LEC.CREDIT) AS C"
            " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " UNION ALL SELECT P.ETABLISSEMENT_ID, 'COMPTE', NULL, SUM(P.NOMBRE * N.VALEUR_UNITAIRE), NULL"
            " FROM PVCAISSE P JOIN NUMERAIRES N ON N.NUMERAIRE_ID = P.NUMERAIRE_ID"
            " WHERE P.ETABLISSEMENT_ID = :A GROUP BY P.ETABLISSEMENT_ID"
            " UNION ALL SELECT ETABLISSEMENT_ID, 'ACTIVE', LIBELLE, MONTANT, NULL FROM VALEURS_ACTIVES"
            " WHERE ETABLISSEMENT_ID = :A"),
        {{QStringLiteral(":A"), agence}});
    return Lire(requete);
}

// Piece 16's figures: the debit and credit of each deposit account of the establishment, summed on the
// account index, then the totals of the operations by type on its deposit account.
int RequetePiece16(const QSqlDatabase& connexion, const QString& etablissement) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, SUM(LEC.DEBIT), SUM(LEC.CREDIT) FROM COMPTES_CG CCG"
            " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND FOC.FONCTION_ID = 'DEPTR'"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :E GROUP BY CCG.COMPTE_CG_ID"
            " UNION ALL SELECT D.TYPE_OPERATION, SUM(D.MONTANT), COUNT(*) FROM "
            "DEVELOPPEMENTS_CCP_TRESOR_FARPI D"
            " JOIN ETABLISSEMENTS E ON E.COMPTE_DEPOT_ID = D.COMPTE_DEPOT_ID AND E.ETABLISSEMENT_ID = :E"
            " WHERE D.CCP_TRESOR = 'T' GROUP BY D.TYPE_OPERATION"),
        {{QStringLiteral(":E"), etablissement}});
    return Lire(requete);
}

// Piece 20's figures: the periods of the Ordanel's lodgings with their excess over the allocations.
int RequetePiece20(const QSqlDatabase& connexion, int ordanel) {
    QSqlQuery requete(connexion);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT NUMERO, BENEFICIAIRE, QUALITE_BENEFICIAIRE, DEBUT_OCCUPATION, FIN_OCCUPATION,"
            " CONSOMMATIONS, NATURE_CONCESSION, ALLOCATIONS, GREATEST(CONSOMMATIONS - ALLOCATIONS, 0),"
            " REMBOURSEMENT FROM LOGEMENTS WHERE ORDANEL_ID = :O"
            " ORDER BY NUMERO, DEBUT_OCCUPATION, BENEFICIAIRE"),
        {{QStringLiteral(":O"), ordanel}});
    return Lire(requete);
}

void Afficher(const char* piece, int lignes, const TDocumentRapport& document, double calcul, double requete,
              double miseEnPage) {
    std::printf("piece %s: %d rows of the query, %d pages\n", piece, lignes, document.nombrePages());
    std::printf("  preparation  %8.1f ms  (goal: under 100 ms)\n", calcul);
    std::printf("  best query   %8.1f ms  ratio %.2f (goal: at most 1.5)\n", requete, calcul / requete);
    std::printf("  layout       %8.1f ms  %.0f pages a second (goal: at least 200)\n", miseEnPage,
                miseEnPage > 0 ? 1000.0 * document.nombrePages() / miseEnPage : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<TOptionsDocument> options = LireOptionsDocument("bench_annexes_saisies");
    if (!options)
        return 2;
    TSessionBench session;
    if (!session.Ouverte())
        return 1;
    QString etablissement =
        options->Etablissement.isEmpty() ? session.Etablissements().value(0) : options->Etablissement;
    if (!session.EntrerPourDocument(etablissement))
        return 1;
    TMessagesMuets muet;
    InstallerAfficheurMessages(&muet);
    std::printf("%s: %d ledger lines\n", qPrintable(etablissement), session.LignesEcritures(etablissement));

    TdmPVCaisse caisse;
    bool conforme = true;
    int lignes = 0;
    TDocumentRapport document15;
    const std::vector<double> medianes15 = MedianesAlternees(
        options->Repetitions, {[&] { conforme = caisse.Initialiser(false) && conforme; },
                               [&] { lignes = RequetePiece15(session.Connexion(), etablissement); },
                               [&] { document15 = caisse.pprDocument.generer(); }});
    if (!conforme) {
        std::fprintf(stderr, "bench_annexes_saisies: the stored count does not equal the cash balance\n");
        return 1;
    }
    Afficher("15", lignes, document15, medianes15[0], medianes15[1], medianes15[2]);

    TdmDevCCPTresorEtFarpi tresor(nullptr, QStringLiteral("Trésor"));
    TDocumentRapport document16;
    const std::vector<double> medianes16 = MedianesAlternees(
        options->Repetitions, {[&] { tresor.Imprimer(false); },
                               [&] { lignes = RequetePiece16(session.Connexion(), etablissement); },
                               [&] { document16 = tresor.pprDocument.generer(); }});
    Afficher("16", lignes, document16, medianes16[0], medianes16[1], medianes16[2]);

    TdmEtatConso consommations;
    TDocumentRapport document20;
    const int ordanel = EtablissementCourant->Ordanel.Id();
    const std::vector<double> medianes20 = MedianesAlternees(
        options->Repetitions, {[&] { consommations.Imprimer(false); },
                               [&] { lignes = RequetePiece20(session.Connexion(), ordanel); },
                               [&] { document20 = consommations.pprDocument.generer(); }});
    Afficher("20", lignes, document20, medianes20[0], medianes20[1], medianes20[2]);

    if (!options->Pdf.isEmpty()) {
        QString pdf16 = options->Pdf;
        QString pdf20 = options->Pdf;
        pdf16.replace(QStringLiteral(".pdf"), QStringLiteral("-16.pdf"));
        pdf20.replace(QStringLiteral(".pdf"), QStringLiteral("-20.pdf"));
        if (!TRenduPdf::ecrire(document15, options->Pdf) || !TRenduPdf::ecrire(document16, pdf16) ||
            !TRenduPdf::ecrire(document20, pdf20)) {
            std::fprintf(stderr, "bench_annexes_saisies: cannot write the PDF files\n");
            return 1;
        }
    }
    return 0;
}
