/*
 * Recomputes the product figures straight from the tables, so that a benchmark can set them
 * against those a document extracted. One function writes the SQL, another runs it and folds its
 * rows into a TTotaux, and the last prints the pairs that disagree. The reader takes columns by
 * position (2 the source, 3 and 4 the sums), so the query's SELECT list and the reader must change
 * together.
 */
#include "RequetesDeveloppementsBench.h"

#include "ModeleModule.h"

#include <QSqlQuery>

#include <cstdio>

// The cast fixes the scale whatever type the summed column has: Somme("M") gives CAST(SUM(M) AS
// DECIMAL(19,5)), with five decimals.
QString Somme(const QString& expression) {
    return QStringLiteral("CAST(SUM(%1) AS DECIMAL(19,5))").arg(expression);
}

// The branches give one line per entry, which the outer query sums by group. They need UNION ALL:
// a plain UNION would merge two entries of the same service, account, source and amounts. R is the
// re-imputed amount for sources 0 and 1, the extourne budget for 8, and 0 elsewhere. Without
// `parCompte`, accounts net out within a service: 50 and -20 under one source give a single row of
// 30.
QString RequeteProduitsParSource(bool parCompte, bool compteReference) {
    // The LEFT JOINs carry the validity conditions and the WHERE tests what they found. A rejected
    // re-imputation leaves RIP null while RCI.REIMPUTATION_ID is set, so its line fails both sides
    // of the OR and drops out. A memo rectification stays when its receipt order or its
    // cancellation order is valid. Without accounts, %3 becomes the literal 0 rather than nothing,
    // which keeps the later columns at their positions.
    return QStringLiteral(
               "SELECT SERVICE_ID, %3, SOURCE, %1, %2 FROM ("
               " SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, IF(RCI.REIMPUTATION_ID IS NULL, 0, 1) AS SOURCE, "
               "RCI.MONTANT "
               "AS M,"
               "  RCI.MONTANT_REIMPUTE AS R FROM RECETTES_SAISIES RES"
               "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RES.RECETTE_SAISIE_ID"
               "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID AND "
               "ORC.BORDEREAU_ID IS "
               "NOT NULL"
               "  AND ORC.REJET_ID IS NULL"
               "  LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID AND RIP.REJET_ID "
               "IS NULL"
               "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = RCI.IMPUTATION_ID"
               "  WHERE RES.ETABLISSEMENT_ID = :E AND (RES.ORIGINE IS NULL OR RES.ORIGINE <> 'X' OR "
               "RCI.DEPASSEMENT "
               "= 'O')"
               "  AND ((RCI.REIMPUTATION_ID IS NULL AND (RCI.RECETTE_EXTOURNE_ID IS NULL OR RCI.DEPASSEMENT "
               "= 'O'))"
               "  OR RIP.REIMPUTATION_ID IS NOT NULL)"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 2, MEM.MONTANT, 0 FROM MEMOIRES MEM"
               "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = MEM.ORDRE_RECETTES_ID AND "
               "ORC.BORDEREAU_ID IS "
               "NOT NULL"
               "  AND ORC.REJET_ID IS NULL JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = MEM.IMPUTATION_ID"
               "  WHERE MEM.ETABLISSEMENT_ID = :E"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, IF(RCM.ORDRE_RECETTES_ID IS NULL, 6, 3), "
               "RCM.MONTANT, 0"
               "  FROM MEMOIRES MEM JOIN RECTIFS_MEMOIRE RCM ON RCM.MEMOIRE_ID = MEM.MEMOIRE_ID"
               "  LEFT JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RCM.ORDRE_RECETTES_ID"
               "  AND ORC.BORDEREAU_ID IS NOT NULL AND ORC.REJET_ID IS NULL"
               "  LEFT JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = "
               "RCM.ORDRE_ANNUL_RECETTE_ID"
               "  AND OAR.BORDEREAU_ID IS NOT NULL AND OAR.REJET_ID IS NULL"
               "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = MEM.IMPUTATION_ID"
               "  WHERE MEM.ETABLISSEMENT_ID = :E AND (ORC.ORDRE_RECETTES_ID IS NOT NULL OR "
               "OAR.ORDRE_ANNUL_RECETTE_ID IS NOT NULL)"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 4, RCI.MONTANT, 0 FROM FACTURES_EXT F"
               "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
               "  JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = F.ORDRE_RECETTES_ID AND ORC.REJET_ID "
               "IS NULL"
               "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = RCI.IMPUTATION_ID WHERE F.ETABLISSEMENT_ID = :E"
               "  AND RCI.REIMPUTATION_ID IS NULL AND (RCI.RECETTE_EXTOURNE_ID IS NULL OR RCI.DEPASSEMENT = "
               "'O')"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 5, ARS.MONTANT, 0 FROM "
               "ANNULS_RECETTES_SAISIES ARS"
               "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = ARS.ORDRE_ANNUL_RECETTE_ID"
               "  AND OAR.BORDEREAU_ID IS NOT NULL AND OAR.REJET_ID IS NULL"
               "  JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = ARS.IMPUTATION_ID WHERE ARS.ETABLISSEMENT_ID = "
               ":E"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 7, AV.MONTANT, 0 FROM FACTURES_EXT F"
               "  JOIN RECETTES_IMPUTATIONS RCI ON RCI.FACTURE_EXT_ID = F.FACTURE_EXT_ID"
               "  JOIN AVOIRS_EXT AV ON AV.RECETTE_IMPUTATION_ID = RCI.RECETTE_IMPUTATION_ID"
               "  JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = AV.ORDRE_ANNUL_RECETTE_ID"
               "  AND OAR.REJET_ID IS NULL JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = RCI.IMPUTATION_ID"
               "  WHERE F.ETABLISSEMENT_ID = :E"
               " UNION ALL SELECT IMP.SERVICE_ID, IMP.COMPTE_ID, 8, IMP.RECETTES_BRUTES_EXTOURNE, "
               "IMP.BUDGETISE_EXTOURNE"
               "  FROM SERVICES_REFERENCES SR JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = "
               "SR.SERVICE_REFERENCE_ID"
               "  AND S.UTILISATION = 'R' JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID %4"
               "  WHERE SR.ETABLISSEMENT_ID = :E) X GROUP BY SERVICE_ID%5, SOURCE")
        .arg(Somme(QStringLiteral("M")), Somme(QStringLiteral("R")),
             parCompte ? QStringLiteral("COMPTE_ID") : QStringLiteral("0"),
             compteReference ? QStringLiteral("JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID"
                                              " JOIN COMPTES_REFERENCES CRP"
                                              " ON CRP.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID")
                             : QString(),
             parCompte ? QStringLiteral(", COMPTE_ID") : QString());
}

TTotaux LireProduits(const QString& sql, const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // Must come before execution to take effect; the rows are read once, in order, and need no
    // cache.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    TTotaux t;
    while (requete.next()) {
        const int source = requete.value(2).toInt();
        const Montant montant = Montant::depuisSql(requete.value(3));
        const Montant second = Montant::depuisSql(requete.value(4));
        // The sign is dropped row by row, before adding: for one service, -100 under source 0 and
        // 40 under source 2 make 140, not 60. The re-imputed part then comes off, so 100 with 30
        // re-imputed adds 70.
        if (source <= 4)
            t.a += montant.valeurAbsolue() - second;
        else if (source <= 7)
            t.b += montant.valeurAbsolue();
        else {
            // Only source 8 gets here: M is the gross products on extourne and R their budget,
            // which keeps its sign.
            t.c += montant.valeurAbsolue();
            t.d += second;
        }
        // Counts grouped rows, not the entries summed in them.
        ++t.lignes;
    }
    return t;
}

// Reads the first column of the first row; no row gives 0.
int Compter(const QString& sql, const QString& etablissement) {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":E"), etablissement}});
    return requete.next() ? requete.value(0).toInt() : 0;
}

// Silent when the figures agree. The values themselves are compared, not the two texts printed.
void Comparer(const char* document, const char* figure, const Montant& extraction, const Montant& requete) {
    if (extraction != requete)
        std::printf("  DIFFERENCE %s %s: extraction %s, query %s\n", document, figure,
                    qPrintable(extraction.versTexte(2)), qPrintable(requete.versTexte(2)));
}
