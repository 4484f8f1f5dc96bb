#include "UdmTavoModIB.h"

#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

namespace {

// The year's own entries, without the opening entries and this application's closing entries; the
// previous year ("N1") reads the opening entries.
TFiltreOrigine EntreesAnnee(const QString& variante) {
    return variante == QLatin1String("N1") ? TFiltreOrigine::Seulement(QStringLiteral("BE"))
                                           : TFiltreOrigine::Hors(QStringLiteral("BE"), QStringLiteral("VZ"));
}

// A ratio in percent, 0 when either term is 0.
Montant Pourcentage(const Montant& numerateur, const Montant& denominateur) {
    if (numerateur.estNul())
        return Montant();
    return Quotient(numerateur, denominateur, 100);
}

} // namespace

Montant TdmTavoModIB::CalculerFDR(const QString& variante) {
    // Credit minus debit of a code is the sum of its credit balances less the sum of its debit balances.
    const auto soldes =
        SoldesParCode(TSelectionMouvements::Autorisation, {QStringLiteral("FDRC1"), QStringLiteral("FDRC2")},
                      TFiltreOrigine::Variante(variante));
    const auto [debiteurs1, crediteurs1] = soldes.value(QStringLiteral("FDRC1"));
    const auto [debiteurs2, crediteurs2] = soldes.value(QStringLiteral("FDRC2"));
    return (crediteurs1 - debiteurs1) - (crediteurs2 - debiteurs2);
}

Montant TdmTavoModIB::CalculerJFDR(const QString& variante, Montant& jours, const Montant& fdr) {
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::Autorisation, QStringLiteral("JFDR"),
                     EntreesAnnee(variante));
    const Montant charges = debit - credit;
    jours = Quotient(fdr, charges, 360);
    return charges;
}

Montant TdmTavoModIB::CalculerBFDR(const QString& variante) {
    const auto soldes =
        SoldesParCode(TSelectionMouvements::Autorisation, {QStringLiteral("BFDR1"), QStringLiteral("BFDR2")},
                      TFiltreOrigine::Variante(variante));
    return soldes.value(QStringLiteral("BFDR1")).first - soldes.value(QStringLiteral("BFDR2")).second;
}

Montant TdmTavoModIB::CalculerRatioTMCP(const Montant& base) {
    Montant crediteurs;
    SommerSoldes(4, crediteurs, false, QStringLiteral("TMCP"), TFiltreOrigine::Toutes());
    return Pourcentage(crediteurs, base);
}

Montant TdmTavoModIB::CalculerRatioClients(const QString& variante) {
    Montant clients;
    SommerSoldes(1, clients, true, QStringLiteral("CLIEN"), TFiltreOrigine::Toutes());
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::Fonction, QStringLiteral("VPRES"),
                     EntreesAnnee(variante));
    return Pourcentage(clients, credit - debit);
}

Montant TdmTavoModIB::CalculerTresorerie(const QString& variante, const Montant& base) {
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::Fonction, QStringLiteral("TRSRV"),
                     TFiltreOrigine::Variante(variante));
    // The balance counts whatever its sense.
    return base + (debit - credit).valeurAbsolue();
}

Montant TdmTavoModIB::CalculerCAF(Montant& resultat) {
    // The year's entries: the opening entries left out, the class 6/7 closing entries kept.
    const TFiltreOrigine annee = TFiltreOrigine::Hors(QStringLiteral("BE"));
    Montant debit;
    Montant credit;
    SommerMouvements(debit, credit, TSelectionMouvements::PrefixeNumero,
                     QStringList{QStringLiteral("6"), QStringLiteral("7")}, annee);
    resultat = credit - debit;
    // The calculated charges are added back and the calculated products taken off.
    SommerMouvements(debit, credit, TSelectionMouvements::Autorisation,
                     QStringList{QStringLiteral("CAFD"), QStringLiteral("CAFR")}, annee);
    return resultat + debit - credit;
}
