#include "DeveloppementsEssai.h"

namespace {

using TEtat = TBudgetEssai::TEtat;

QVariantMap Montants(const char* budgetise, const char* budgetiseExtourne = "0",
                     const char* brutExtourne = "0", bool charges = true) {
    return {{QStringLiteral("BUDGETISE"), QString::fromLatin1(budgetise)},
            {QStringLiteral("BUDGETISE_EXTOURNE"), QString::fromLatin1(budgetiseExtourne)},
            {charges ? QStringLiteral("CHARGES_BRUTES_EXTOURNE") : QStringLiteral("RECETTES_BRUTES_EXTOURNE"),
             QString::fromLatin1(brutExtourne)}};
}

QString Partie(const QString& rupture) {
    return rupture.isEmpty() ? QStringLiteral("-") : rupture.right(1);
}

template <class TLigne> QString Amounts(const TLigne& ligne) {
    QStringList montants;
    for (Montant TLigne::*montant : TLigne::Montants)
        montants << (ligne.*montant).versTexte(2);
    return montants.join(u' ');
}

} // namespace

// ---- Charges ----------------------------------------------------------------------------------------------

void ConstruireCharges(TBudgetEssai& b) {
    const int pedagogie = b.Activite(QStringLiteral("13PEDA"));
    const int vieScolaire = b.Activite(QStringLiteral("VS"));
    const int generale = b.Activite(QStringLiteral("0SRVGEN"));
    const int ap = b.Service(QStringLiteral("G"), QStringLiteral("AP"),
                             QStringLiteral("Activités pédagogiques"), 1, QStringLiteral("D"), "10000");
    const int srh =
        b.Service(QStringLiteral("S"), QStringLiteral("SRH"),
                  QStringLiteral("Service de restauration et d'hébergement"), 4, QStringLiteral("D"), "5000");
    const int opc = b.Service(QStringLiteral("Z"), QStringLiteral("OPC"),
                              QStringLiteral("Opérations en capital"), 6, QStringLiteral("D"), "3000");

    // AP 6067: 1000.25 + 200.10 (an extourne with overrun) + 800 less 300.35 re-imputed = 1700; refunds
    // 700.05. Left out: an extourne without overrun, a liquidation without mandate, a rejected one, a refund
    // on a rejected order.
    const int a = b.Imputation(ap, QStringLiteral("6067"), pedagogie, Montants("6000"));
    b.Liquidation(a, "1000.25");
    b.Liquidation(a, "500", "0", QStringLiteral("X"), "N");
    b.Liquidation(a, "200.10", "0", QStringLiteral("X"), "O");
    b.Liquidation(a, "300", "0", {}, "N", TEtat::NonEmis);
    b.Liquidation(a, "400", "0", {}, "N", TEtat::Rejete);
    const int reimputee = b.Liquidation(a, "800", "300.35");
    b.Reversement(a, "700.05");
    b.Reversement(a, "90", TEtat::Rejete);
    // AP 6068: the 300.35 re-imputed; a re-imputation rejected does not count.
    const int bb = b.Imputation(ap, QStringLiteral("6068"), vieScolaire, Montants("4000"));
    b.LigneReimputee(reimputee, bb, "300.35");
    b.LigneReimputee(reimputee, bb, "50", true);
    // AP 6135: only an extourne without overrun: the account is listed, with nothing.
    const int f = b.Imputation(ap, QStringLiteral("6135"), 0, Montants("0"));
    b.Liquidation(f, "123", "0", QStringLiteral("X"), "N");
    // SRH 601: 2500.99 and an extourne of 600.40 on 1000 budgeted; 6011: 200 budgeted on extourne only.
    const int c = b.Imputation(srh, QStringLiteral("601"), vieScolaire, Montants("5000", "1000", "600.40"));
    b.Liquidation(c, "2500.99");
    b.Imputation(srh, QStringLiteral("6011"), 0, Montants("0", "200"));
    // OPC: 3000 of credits, nothing done.
    b.Imputation(opc, QStringLiteral("2183"), generale, Montants("3000"));
}

// Amounts: CDMDT CDLIQEXT CDRV CDMDEXT CDNET CDBUD CDNEMP CDNEMPEXT.
const QStringList LignesChargesAttendues = {
    QStringLiteral("LIGDEP AP 6067 0 : 1700.00 0.00 700.05 0.00 999.95 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP 6068 0 : 300.35 0.00 0.00 0.00 300.35 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP 6135 0 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP  1 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("TOTCHAP AP  1 : 2000.35 0.00 700.05 0.00 1300.30 10000.00 8699.70 0.00"),
    QStringLiteral("LIGDEP SRH 601 0 : 2500.99 0.00 0.00 0.00 2500.99 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP SRH 601 1 : 0.00 600.40 0.00 1000.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP SRH 6011 1 : 0.00 0.00 0.00 200.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("TOTCHAP SRH  1 : 2500.99 600.40 0.00 1200.00 2500.99 5000.00 2499.01 599.60"),
    QStringLiteral("TOTSEC T1S  - : 4501.34 600.40 700.05 1200.00 3801.29 15000.00 11198.71 599.60"),
    QStringLiteral("LIGDEP OPC  0 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP OPC  1 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("TOTCHAP OPC  1 : 0.00 0.00 0.00 0.00 0.00 3000.00 3000.00 0.00"),
    QStringLiteral("TOTGEN TOT  - : 4501.34 600.40 700.05 1200.00 3801.29 18000.00 14198.71 599.60"),
};

// "13PEDA" is read on five characters; "VS" holds the 6068 and the 601 of SRH: 300.35 + 2500.99, 600.40 on
// extourne, 1000 budgeted on extourne, 4000 + 5000 budgeted. "0SRVGEN" is left out.
const QStringList ActivitesChargesAttendues = {
    QStringLiteral("LIGDEP 13PED : 1700.00 0.00 700.05 0.00 999.95 6000.00 5000.05 0.00"),
    QStringLiteral("LIGDEP VS    : 2801.34 600.40 0.00 1000.00 2801.34 9000.00 6198.66 399.60"),
    QStringLiteral("TOTGEN TOT : 4501.34 600.40 700.05 1000.00 3801.29 15000.00 11198.71 399.60"),
};

// ---- Products ---------------------------------------------------------------------------------------------

void ConstruireProduits(TBudgetEssai& b) {
    const int vieScolaire = b.Activite(QStringLiteral("VS"));
    const int pedagogie = b.Activite(QStringLiteral("13PEDA"));
    const int ap = b.Service(QStringLiteral("G"), QStringLiteral("AP"),
                             QStringLiteral("Activités pédagogiques"), 1, QStringLiteral("R"), "2000");
    const int srh = b.Service(QStringLiteral("S"), QStringLiteral("SRH"),
                              QStringLiteral("Service de restauration et d'hébergement"), 4,
                              QStringLiteral("R"), "10000");
    const int opc = b.Service(QStringLiteral("Z"), QStringLiteral("OPC"),
                              QStringLiteral("Opérations en capital"), 6, QStringLiteral("R"), "5000");

    // AP 7067: 1500.50 and 400 of which 150 re-imputed: 1750.50; cancellations 120.25. Left out: an extourne
    // without overrun, an order not issued, a receipt of a reversed receipt without overrun, a cancellation
    // on a rejected order.
    const int p1 = b.Imputation(ap, QStringLiteral("7067"), vieScolaire, Montants("2000", "0", "0", false));
    b.Recette(p1, "1500.50");
    b.Recette(p1, "100", TEtat::Emis, "0", QStringLiteral("X"), "N");
    b.Recette(p1, "50", TEtat::NonEmis);
    b.Recette(p1, "80", TEtat::Emis, "0", {}, "N", true);
    const int reimputee = b.Recette(p1, "400", TEtat::Emis, "150");
    b.AnnulationRecette(p1, "120.25");
    b.AnnulationRecette(p1, "99", TEtat::Rejete);
    // AP 7442: the 150 re-imputed, a memo of 600 and its rectification of 40: 790; a rectification on a
    // cancellation order: 25; 300 of products on extourne, 500 budgeted.
    const int p2 = b.Imputation(ap, QStringLiteral("7442"), pedagogie, Montants("1000", "500", "300", false));
    b.RecetteReimputee(reimputee, p2, "150");
    const int memoire = b.Memoire(p2, "600");
    b.RectifMemoire(memoire, "40", false);
    b.RectifMemoire(memoire, "25", true);
    // SRH 7062: an invoice of 12000 on an order not issued, a credit note of 500 and a cancellation of 500:
    // both count.
    const int p3 = b.Imputation(srh, QStringLiteral("7062"), 0, Montants("10000", "0", "0", false));
    b.Avoir(b.Facture(p3, "12000", TEtat::NonEmis), "500", TEtat::NonEmis);
    b.AnnulationRecette(p3, "500");
    // OPC 1312: a receipt of -300 counts 300, with a memo of 200; 5000 forecast.
    const int p4 = b.Imputation(opc, QStringLiteral("1312"), 0, Montants("5000", "0", "0", false));
    b.Recette(p4, "-300");
    b.Memoire(p4, "200");
}

// Amounts: CDORC CDORCEXT CDARC CDREXT CDNET CDBUD CDNEMPEXT CDPVAL CDMVAL CDPVALEXT CDMVALEXT.
const QStringList LignesProduitsAttendues = {
    QStringLiteral("LIGDEP AP 7067 0 : 1750.50 0.00 120.25 0.00 1630.25 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP 7442 0 : 790.00 0.00 25.00 0.00 765.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP 7067 1 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP AP 7442 1 : 0.00 300.00 0.00 500.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral(
        "TOTCHAP AP  1 : 2540.50 300.00 145.25 500.00 2395.25 2000.00 200.00 0.00 395.25 0.00 -200.00"),
    QStringLiteral("LIGDEP SRH 7062 0 : 12000.00 0.00 1000.00 0.00 11000.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP SRH 7062 1 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral(
        "TOTCHAP SRH  1 : 12000.00 0.00 1000.00 0.00 11000.00 10000.00 0.00 0.00 1000.00 0.00 0.00"),
    QStringLiteral(
        "TOTSEC T1S  - : 14540.50 300.00 1145.25 500.00 13395.25 12000.00 200.00 0.00 1395.25 0.00 -200.00"),
    QStringLiteral("LIGDEP OPC 1312 0 : 500.00 0.00 0.00 0.00 500.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("LIGDEP OPC 1312 1 : 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    QStringLiteral("TOTCHAP OPC  1 : 500.00 0.00 0.00 0.00 500.00 5000.00 0.00 0.00 -4500.00 0.00 0.00"),
    QStringLiteral(
        "TOTGEN TOT  - : 15040.50 300.00 1145.25 500.00 13895.25 17000.00 200.00 0.00 -3104.75 0.00 -200.00"),
};

// "VS" falls short of its 2000 by 369.75; "13PED" (from "13PEDA") by 235, and by 200 on extourne.
const QStringList ActivitesProduitsAttendues = {
    QStringLiteral("LIGDEP 13PED : 790.00 300.00 25.00 500.00 765.00 1000.00 200.00 0.00 235.00 0.00 200.00"),
    QStringLiteral("LIGDEP VS : 1750.50 0.00 120.25 0.00 1630.25 2000.00 0.00 0.00 369.75 0.00 0.00"),
    QStringLiteral(
        "TOTGEN TOT : 2540.50 300.00 145.25 500.00 2395.25 3000.00 200.00 0.00 604.75 0.00 200.00"),
};

QString Decrire(const TLigneGenre<TDevCharges>& l) {
    return QStringLiteral("%1 %2 %3 %4 : %5")
        .arg(l.Genre, l.Ligne.CDCHAP, l.Ligne.CDNCPT, Partie(l.Ligne.RUPTURE), Amounts(l.Ligne));
}

QString Decrire(const TLigneGenre<TDevChargesAct>& l) {
    return QStringLiteral("%1 %2 : %3").arg(l.Genre, l.Ligne.CODE_ACT, Amounts(l.Ligne));
}

QString Decrire(const TLigneGenre<TDevProduits>& l) {
    return QStringLiteral("%1 %2 %3 %4 : %5")
        .arg(l.Genre, l.Ligne.CDNCHAP, l.Ligne.CDNCPT, Partie(l.Ligne.RUPTURE), Amounts(l.Ligne));
}

QString Decrire(const TLigneGenre<TDevProduitsAct>& l) {
    return QStringLiteral("%1 %2 : %3").arg(l.Genre, l.Ligne.CODE_ACT, Amounts(l.Ligne));
}
