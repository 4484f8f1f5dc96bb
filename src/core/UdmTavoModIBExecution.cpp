#include "UdmTavoModIB.h"

#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

namespace {

// An order counts once it is issued (sent in a batch) and not rejected.
QString OrdreRetenu(const QString& alias) {
    return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL").arg(alias);
}

// The joins of a budget filter after a source that carries IMPUTATION_ID under `alias`.
class TJointuresBudget {
public:
    TJointuresBudget(const QString& alias, const TValeursJointure& filtre, TParametresSql& parametres) {
        const bool service = filtre.ServiceId != -1;
        const bool typeService = !filtre.TypeService.isEmpty();
        const bool racine = !filtre.Racine.isEmpty();
        const bool numero = !filtre.Numero.isEmpty();
        if (!(service || typeService || racine || numero))
            return;
        m_sql = QStringLiteral(" JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = %1.IMPUTATION_ID").arg(alias);
        if (service || typeService) {
            m_sql += QStringLiteral(" JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID");
            if (filtre.ServiceId == -3) {
                m_sql += QStringLiteral(" AND SER.UTILISATION = 'D'");
            } else if (filtre.ServiceId == -2) {
                m_sql += QStringLiteral(" AND SER.UTILISATION = 'R'");
            } else if (service) {
                m_sql += QStringLiteral(" AND SER.SERVICE_ID = :SERVICE_ID");
                parametres.insert(QStringLiteral(":SERVICE_ID"), filtre.ServiceId);
            }
            if (filtre.TypeService.startsWith(QLatin1String("Ref"))) {
                m_sql += QStringLiteral(" AND SER.SERVICE_REFERENCE_ID = :SERVICE_REFERENCE_ID");
                parametres.insert(QStringLiteral(":SERVICE_REFERENCE_ID"), filtre.TypeService.mid(3));
            } else if (typeService) {
                m_sql += QStringLiteral(
                    " JOIN SERVICES_REFERENCES SRE ON SRE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
                    " AND SRE.TYPE_SERVICE = :TYPE_SERVICE");
                parametres.insert(QStringLiteral(":TYPE_SERVICE"), filtre.TypeService);
            }
        }
        if (racine || numero)
            m_sql += QStringLiteral(" JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID");
        if (racine) {
            m_sql += QStringLiteral(
                " JOIN COMPTES_REFERENCES CRE ON CRE.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                " AND UPPER(CRE.NUMERO) LIKE UPPER(:RACINE)");
            parametres.insert(QStringLiteral(":RACINE"), filtre.Racine + QLatin1Char('%'));
        }
        if (numero) {
            m_sql +=
                QStringLiteral(" JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                               " AND CR.NUMERO = :NUMERO");
            parametres.insert(QStringLiteral(":NUMERO"), filtre.Numero);
        }
    }

    const QString& Sql() const { return m_sql; }

private:
    QString m_sql;
};

// One branch of a union of sums: its number keeps equal sums apart.
QString Branche(int numero, const QString& colonnes, const QString& source, const QString& jointures) {
    return QStringLiteral("SELECT %1 AS BRANCHE, %2 %3%4").arg(numero).arg(colonnes, source, jointures);
}

QString Somme(const QString& colonne) {
    return QStringLiteral("CAST(SUM(%1) AS DECIMAL(19,5))").arg(colonne);
}

// A receipt of reversal origin 'X' counts only when it is lower than the receipt it reverses, or when
// its imputation is an overrun.
const QString ControleExtourneRecette =
    QStringLiteral(" AND (RES.ORIGINE IS NULL OR RES.ORIGINE <> 'X'"
                   " OR RES.MONTANT < (SELECT REX.MONTANT FROM RECETTES_EXTOURNES REX"
                   " WHERE REX.RECETTE_EXTOURNE_ID = RCI.RECETTE_EXTOURNE_ID)"
                   " OR RCI.DEPASSEMENT = 'O')");

// The same for a liquidation: its mandate against the reversed mandate.
const QString ControleExtourneLiquidation = QStringLiteral(
    " AND (LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X'"
    " OR (SELECT MDT.MONTANT FROM MANDATS MDT WHERE MDT.MANDAT_ID = LQD.MANDAT_ID)"
    " < (SELECT MEX.MONTANT FROM MANDATS_EXTOURNES MEX WHERE MEX.MANDAT_EXTOURNE_ID = LQI.MANDAT_EXTOURNE_ID)"
    " OR LQI.DEPASSEMENT = 'O')");

// How the rows of a union of sums add up: (first − second) of two-column rows, the one column as it
// stands, or its absolute value.
enum class TCumul { Difference, Somme, ValeurAbsolue };

Montant Cumuler(const TdmTavoModIB& module, const QString& sql, const TParametresSql& parametres,
                TCumul cumul) {
    const auto requete = module.OuvrirRequeteBudget(sql, parametres);
    Montant total;
    while (requete->next()) {
        const Montant premier = MontantColonne(*requete, 1);
        switch (cumul) {
        case TCumul::Difference:
            total += premier - MontantColonne(*requete, 2);
            break;
        case TCumul::Somme:
            total += premier;
            break;
        case TCumul::ValeurAbsolue:
            total += premier.valeurAbsolue();
            break;
        }
    }
    return total;
}

TParametresSql ParametresEtablissement() {
    return {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}};
}

} // namespace

Montant TdmTavoModIB::MontantRecettes(const TValeursJointure& filtre, bool controleExtournes) {
    TParametresSql parametres = ParametresEtablissement();
    const QString controle = controleExtournes ? ControleExtourneRecette : QString();
    const QString saisies =
        QStringLiteral(" LEFT JOIN RECETTES_SAISIES RES ON RES.RECETTE_SAISIE_ID = RCI.RECETTE_SAISIE_ID"
                       " AND RES.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID") +
        OrdreRetenu(QStringLiteral("ORC"));
    const QString deuxSommes = Somme(QStringLiteral("RCI.MONTANT")) + QStringLiteral(", ") +
                               Somme(QStringLiteral("RCI.MONTANT_REIMPUTE"));
    const QString montantSeul = QStringLiteral(", 0");
    const QString parRCI = TJointuresBudget(QStringLiteral("RCI"), filtre, parametres).Sql();
    const QString parMEM = TJointuresBudget(QStringLiteral("MEM"), filtre, parametres).Sql();
    const QString parRI = TJointuresBudget(QStringLiteral("RI"), filtre, parametres).Sql();
    const QStringList branches{
        Branche(0, deuxSommes,
                QStringLiteral("FROM RECETTES_IMPUTATIONS RCI") + saisies +
                    QStringLiteral(" AND RCI.REIMPUTATION_ID IS NULL") + controle,
                parRCI),
        Branche(1, deuxSommes,
                QStringLiteral("FROM RECETTES_IMPUTATIONS RCI"
                               " JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID"
                               " AND RIP.REJET_ID IS NULL") +
                    saisies + controle,
                parRCI),
        Branche(2, Somme(QStringLiteral("MEM.MONTANT")) + montantSeul,
                QStringLiteral("FROM MEMOIRES MEM"
                               " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = MEM.ORDRE_RECETTES_ID"
                               " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                    OrdreRetenu(QStringLiteral("ORC")),
                parMEM),
        Branche(3, Somme(QStringLiteral("RCM.MONTANT")) + montantSeul,
                QStringLiteral("FROM RECTIFS_MEMOIRE RCM"
                               " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RCM.ORDRE_RECETTES_ID") +
                    OrdreRetenu(QStringLiteral("ORC")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"
                                   " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                parMEM),
        Branche(4, Somme(QStringLiteral("FACT.MONTANT")) + montantSeul,
                QStringLiteral("FROM FACTURES_EXT FACT"
                               " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = FACT.ORDRE_RECETTES_ID"
                               " AND FACT.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                    OrdreRetenu(QStringLiteral("ORC")) +
                    QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                                   " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'"),
                parRI),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::Difference);
}

Montant TdmTavoModIB::MontantRecettesExtournees(const TValeursJointure& filtre) {
    TParametresSql parametres = ParametresEtablissement();
    const QString sql = QStringLiteral("SELECT ") + Somme(QStringLiteral("REX.MONTANT")) +
                        QStringLiteral(" FROM RECETTES_EXTOURNES REX"
                                       " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REX.RECEPTION_ID"
                                       " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                        TJointuresBudget(QStringLiteral("REX"), filtre, parametres).Sql();
    return PremierMontant(*OuvrirRequeteBudget(sql, parametres));
}

Montant TdmTavoModIB::MontantAnnulationsRecettes(const TValeursJointure& filtre) {
    TParametresSql parametres = ParametresEtablissement();
    const QString ordre =
        QStringLiteral(
            " JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = %1.ORDRE_ANNUL_RECETTE_ID") +
        OrdreRetenu(QStringLiteral("OAR"));
    const QStringList branches{
        Branche(0, Somme(QStringLiteral("ARS.MONTANT")),
                QStringLiteral("FROM ANNULS_RECETTES_SAISIES ARS") + ordre.arg(QStringLiteral("ARS")) +
                    QStringLiteral(" AND ARS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                TJointuresBudget(QStringLiteral("ARS"), filtre, parametres).Sql()),
        Branche(1, Somme(QStringLiteral("RCM.MONTANT")),
                QStringLiteral("FROM RECTIFS_MEMOIRE RCM") + ordre.arg(QStringLiteral("RCM")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"
                                   " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                TJointuresBudget(QStringLiteral("MEM"), filtre, parametres).Sql()),
        Branche(2, Somme(QStringLiteral("AE.MONTANT")),
                QStringLiteral(
                    "FROM AVOIRS_EXT AE"
                    " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                    " JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID"
                    " AND FACT.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                    ordre.arg(QStringLiteral("AE")),
                TJointuresBudget(QStringLiteral("RI"), filtre, parametres).Sql()),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::ValeurAbsolue);
}

Montant TdmTavoModIB::MontantLiquidations(const TValeursJointure& filtre, bool controleExtournes) {
    TParametresSql parametres = ParametresEtablissement();
    const QString colonnes = Somme(QStringLiteral("LQI.MONTANT")) + QStringLiteral(", ") +
                             Somme(QStringLiteral("LQI.MONTANT_REIMPUTE"));
    const QString source = QStringLiteral("FROM LIQUIDATIONS_IMPUTATIONS LQI"
                                          " JOIN LIQUIDATIONS LQD ON LQD.LIQUIDATION_ID = LQI.LIQUIDATION_ID"
                                          " AND LQD.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                          " AND LQD.REJET_ID IS NULL AND LQD.MANDAT_ID IS NOT NULL") +
                           (controleExtournes ? ControleExtourneLiquidation : QString());
    const QString jointures = TJointuresBudget(QStringLiteral("LQI"), filtre, parametres).Sql();
    const QStringList branches{
        Branche(0, colonnes, source + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NULL"), jointures),
        Branche(1, colonnes,
                source + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NOT NULL"
                                        " JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID"
                                        " AND RIP.REJET_ID IS NULL"),
                jointures),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::Difference);
}

Montant TdmTavoModIB::MontantMandatsExtournes(const TValeursJointure& filtre) {
    TParametresSql parametres = ParametresEtablissement();
    const QString sql = QStringLiteral("SELECT ") + Somme(QStringLiteral("MEX.MONTANT")) +
                        QStringLiteral(" FROM MANDATS_EXTOURNES MEX"
                                       " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = MEX.RECEPTION_ID"
                                       " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                        TJointuresBudget(QStringLiteral("MEX"), filtre, parametres).Sql();
    return PremierMontant(*OuvrirRequeteBudget(sql, parametres));
}

Montant TdmTavoModIB::MontantReversements(const TValeursJointure& filtre) {
    // A refund counts once its order exists and is not rejected, issued or not.
    TParametresSql parametres = ParametresEtablissement();
    const QString sql =
        QStringLiteral("SELECT ") + Somme(QStringLiteral("REV.MONTANT")) +
        QStringLiteral(" FROM REVERSEMENTS REV"
                       " JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
                       " AND REV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ORV.REJET_ID IS NULL") +
        TJointuresBudget(QStringLiteral("REV"), filtre, parametres).Sql();
    return PremierMontant(*OuvrirRequeteBudget(sql, parametres));
}

Montant TdmTavoModIB::ResultatExecutionBudgetaire(int service) {
    QList<TValeursJointure> filtres;
    if (service == -1 || service == -2) {
        const QStringList types = service == -1 ? QStringList{QStringLiteral("G"), QStringLiteral("S")}
                                                : QStringList{QStringLiteral("S")};
        for (const QString& type : types) {
            TValeursJointure filtre;
            filtre.TypeService = type;
            filtres << filtre;
        }
    } else {
        TValeursJointure filtre;
        filtre.ServiceId = service;
        filtres << filtre;
    }
    Montant recettes;
    Montant charges;
    for (const TValeursJointure& filtre : filtres) {
        recettes += MontantRecettes(filtre, false) - MontantAnnulationsRecettes(filtre) -
                    MontantRecettesExtournees(filtre);
        charges += MontantLiquidations(filtre, false) - MontantReversements(filtre) -
                   MontantMandatsExtournes(filtre);
    }
    return recettes - charges;
}

namespace {

// The budget amounts by authorisation code: each branch runs from its source to the imputation I of its
// line, the budget account C of the establishment, the service S and the reference service SR; the
// section and the authorisation restrict right after SR.
class TModeleExecution {
public:
    TModeleExecution(const QString& autorisation, const QString& section, TParametresSql& parametres) {
        if (section == QLatin1String("F"))
            m_restriction += QStringLiteral(" AND SR.TYPE_SERVICE IN ('G', 'S')");
        if (!autorisation.isEmpty()) {
            m_restriction += QStringLiteral(
                " JOIN COMPTES C2 ON C2.COMPTE_ID = I.COMPTE_ID"
                " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C2.COMPTE_REFERENCE_ID"
                " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = CR.NUMERO"
                " JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                " AND AC.AUTORISATION_ID = :AUTORISATION");
            parametres.insert(QStringLiteral(":AUTORISATION"), autorisation);
        }
        parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession());
    }

    // I from the source's IMPUTATION_ID, then C (when `avecCompte`), S and SR with the restriction.
    QString Imputation(const QString& alias, bool avecCompte = true) const {
        QString sql = QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID").arg(alias);
        if (avecCompte)
            sql += QStringLiteral(
                " JOIN COMPTES C ON C.COMPTE_ID = I.COMPTE_ID AND C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
        return sql +
               QStringLiteral(
                   " JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID") +
               m_restriction;
    }

private:
    QString m_restriction;
};

// A re-imputation counts once certified or validated, and not rejected.
const QString ReimputationRetenue =
    QStringLiteral(" JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID"
                   " AND RIP.REJET_ID IS NULL AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
                   " OR RIP.DATE_VALIDATION IS NOT NULL)");

} // namespace

Montant TdmTavoModIB::ExecutionRecettes(const QString& autorisation, const QString& section) {
    TParametresSql parametres;
    const TModeleExecution modele(autorisation, section, parametres);
    const QString ordre = QStringLiteral("FROM ORDRES_RECETTES ORC") +
                          QStringLiteral(" JOIN %1 ON %2.ORDRE_RECETTES_ID = ORC.ORDRE_RECETTES_ID") +
                          OrdreRetenu(QStringLiteral("ORC"));
    const QString deuxSommes = Somme(QStringLiteral("RCI.MONTANT")) + QStringLiteral(", ") +
                               Somme(QStringLiteral("RCI.MONTANT_REIMPUTE"));
    const QString saisies =
        ordre.arg(QStringLiteral("RECETTES_SAISIES RCS"), QStringLiteral("RCS")) +
        QStringLiteral(" JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RCS.RECETTE_SAISIE_ID");
    const QStringList branches{
        Branche(0, deuxSommes, saisies + QStringLiteral(" AND RCI.REIMPUTATION_ID IS NULL"),
                modele.Imputation(QStringLiteral("RCI"))),
        Branche(1, Somme(QStringLiteral("MEM.MONTANT")) + QStringLiteral(", 0"),
                ordre.arg(QStringLiteral("MEMOIRES MEM"), QStringLiteral("MEM")),
                modele.Imputation(QStringLiteral("MEM"))),
        Branche(2, Somme(QStringLiteral("FACT.MONTANT")) + QStringLiteral(", 0"),
                ordre.arg(QStringLiteral("FACTURES_EXT FACT"), QStringLiteral("FACT")) +
                    QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                                   " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'"),
                modele.Imputation(QStringLiteral("RI"))),
        Branche(3, Somme(QStringLiteral("RCM.MONTANT")) + QStringLiteral(", 0"),
                ordre.arg(QStringLiteral("RECTIFS_MEMOIRE RCM"), QStringLiteral("RCM")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"),
                modele.Imputation(QStringLiteral("MEM"))),
        Branche(5, deuxSommes,
                saisies + QStringLiteral(" AND RCI.REIMPUTATION_ID IS NOT NULL") +
                    ReimputationRetenue.arg(QStringLiteral("RCI")),
                modele.Imputation(QStringLiteral("RCI"))),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::Difference);
}

Montant TdmTavoModIB::ExecutionAnnulations(const QString& autorisation, const QString& section) {
    TParametresSql parametres;
    const TModeleExecution modele(autorisation, section, parametres);
    const QString ordre =
        QStringLiteral("FROM ORDRES_ANNUL_RECETTES OAR") +
        QStringLiteral(" JOIN %1 ON %2.ORDRE_ANNUL_RECETTE_ID = OAR.ORDRE_ANNUL_RECETTE_ID") +
        OrdreRetenu(QStringLiteral("OAR"));
    const QStringList branches{
        Branche(0, Somme(QStringLiteral("ARS.MONTANT")),
                ordre.arg(QStringLiteral("ANNULS_RECETTES_SAISIES ARS"), QStringLiteral("ARS")),
                modele.Imputation(QStringLiteral("ARS"))),
        Branche(1, Somme(QStringLiteral("RME.MONTANT")),
                ordre.arg(QStringLiteral("RECTIFS_MEMOIRE RME"), QStringLiteral("RME")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RME.MEMOIRE_ID"),
                modele.Imputation(QStringLiteral("MEM"))),
        Branche(2, Somme(QStringLiteral("AE.MONTANT")),
                ordre.arg(QStringLiteral("AVOIRS_EXT AE"), QStringLiteral("AE")) +
                    QStringLiteral(
                        " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                        " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID"),
                modele.Imputation(QStringLiteral("RI"))),
        Branche(3, Somme(QStringLiteral("REX.MONTANT")),
                QStringLiteral("FROM RECETTES_EXTOURNES REX"
                               " JOIN RECEPTIONS R ON R.RECEPTION_ID = REX.RECEPTION_ID"
                               " AND R.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                modele.Imputation(QStringLiteral("REX"), false)),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::ValeurAbsolue);
}

Montant TdmTavoModIB::ExecutionLiquidations(const QString& autorisation, const QString& section) {
    TParametresSql parametres;
    const TModeleExecution modele(autorisation, section, parametres);
    const QString colonnes = Somme(QStringLiteral("LIP.MONTANT")) + QStringLiteral(", ") +
                             Somme(QStringLiteral("LIP.MONTANT_REIMPUTE"));
    const QString source = QStringLiteral("FROM LIQUIDATIONS_IMPUTATIONS LIP"
                                          " JOIN LIQUIDATIONS LIQ ON LIQ.LIQUIDATION_ID = LIP.LIQUIDATION_ID"
                                          " AND LIQ.MANDAT_ID IS NOT NULL AND LIQ.REJET_ID IS NULL"
                                          " AND LIQ.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    const QStringList branches{
        Branche(0, colonnes, source + QStringLiteral(" AND LIP.REIMPUTATION_ID IS NULL"),
                modele.Imputation(QStringLiteral("LIP"), false)),
        Branche(1, colonnes,
                source + QStringLiteral(" AND LIP.REIMPUTATION_ID IS NOT NULL") +
                    ReimputationRetenue.arg(QStringLiteral("LIP")),
                modele.Imputation(QStringLiteral("LIP"), false)),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::Difference);
}

Montant TdmTavoModIB::ExecutionReversements(const QString& autorisation, const QString& section) {
    TParametresSql parametres;
    const TModeleExecution modele(autorisation, section, parametres);
    const QStringList branches{
        Branche(0, Somme(QStringLiteral("REV.MONTANT")),
                QStringLiteral(
                    "FROM REVERSEMENTS REV"
                    " JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID") +
                    OrdreRetenu(QStringLiteral("ORV")) +
                    QStringLiteral(" AND REV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                modele.Imputation(QStringLiteral("REV"), false)),
        Branche(1, Somme(QStringLiteral("MEX.MONTANT")),
                QStringLiteral("FROM MANDATS_EXTOURNES MEX"
                               " JOIN RECEPTIONS R ON R.RECEPTION_ID = MEX.RECEPTION_ID"
                               " AND R.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                modele.Imputation(QStringLiteral("MEX"), false)),
    };
    return Cumuler(*this, branches.join(QStringLiteral(" UNION ALL ")), parametres, TCumul::Somme);
}

Montant TdmTavoModIB::ResultatFonctionnement() {
    const QString section = QStringLiteral("F");
    return ExecutionRecettes({}, section) - ExecutionAnnulations({}, section) -
           ExecutionLiquidations({}, section) + ExecutionReversements({}, section);
}

QStringList TdmTavoModIB::SelectNumerosComptesPlan(int mode, const QString& code) {
    const QString sql =
        mode == 1
            ? QStringLiteral("SELECT CC.NUMERO FROM COMPTES_REFERENCES_PLAN CC"
                             " JOIN FONCTION_COMPTE FC ON FC.COMPTE_REFERENCE_ID = CC.COMPTE_REFERENCE_ID"
                             " AND FC.FONCTION_ID = :CODE ORDER BY CC.NUMERO")
            : QStringLiteral("SELECT CC.NUMERO FROM COMPTES_REFERENCES_PLAN CC"
                             " JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CC.COMPTE_REFERENCE_ID"
                             " AND AC.AUTORISATION_ID = :CODE ORDER BY CC.NUMERO");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, {{QStringLiteral(":CODE"), code}});
    QStringList numeros;
    while (requete.next())
        numeros << requete.value(0).toString();
    return numeros;
}
