#include "UdmTavoModIB.h"

#include "UdmTavoModIBSql.h"

#include <QMap>

#include <functional>
#include <optional>
#include <tuple>

using namespace CalculsSql;

namespace {

// The kinds of budget amounts. Each is a union of sums ("branches"), one per kind of source document,
// and adds up its rows in its own way (see Valeur).
enum TGenre {
    Recettes,           // receipts less their re-imputed amounts
    RecettesExtournees, // reversed receipts
    Annulations,        // receipt cancellations, each branch counted positive
    Liquidations,       // liquidated charges less their re-imputed amounts
    MandatsExtournes,   // reversed mandates
    Reversements,       // refunds
    ExecRecettes,       // the same four kinds by authorisation code
    ExecAnnulations,
    ExecLiquidations,
    ExecReversements,
};

Montant Valeur(TGenre genre, const Montant& premier, const Montant& second) {
    switch (genre) {
    case Recettes:
    case Liquidations:
    case ExecRecettes:
    case ExecLiquidations:
        return premier - second;
    case Annulations:
    case ExecAnnulations:
        return premier.valeurAbsolue();
    default:
        return premier;
    }
}

// An order counts once it is issued (sent in a batch) and not rejected.
QString OrdreRetenu(const QString& alias) {
    return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL").arg(alias);
}

QString SommeSql(const QString& colonne) {
    return QStringLiteral("CAST(SUM(%1) AS DECIMAL(19,5))").arg(colonne);
}

// The alias of a branch's lines summed by imputation.
const QString AliasParImputation = QStringLiteral("LGI");

// The budget amounts a computation needs, read in one round trip: every branch of every amount is one
// row (set, kind, branch, first sum, second sum) of a single union. The set keeps apart the amounts of
// different filters; the branch number keeps equal sums apart.
class TSommesBudget {
public:
    explicit TSommesBudget(const TdmTavoModIB& module) : m_module(module) {
        m_parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession());
    }

    TParametresSql& Parametres() { return m_parametres; }

    // A branch whose source is restricted to the establishment by an index of its own, followed by the
    // joins of its filter.
    void Branche(int jeu, TGenre genre, int numero, const QString& premier, const QString& second,
                 const QString& source, const QString& jointures, const QString& cle = Sans) {
        m_branches << Entete(jeu, genre, numero, cle) +
                          QStringLiteral("%1 AS M1, %2 AS M2 ")
                              .arg(SommeSql(premier),
                                   second.isEmpty() ? QStringLiteral("0") : SommeSql(second)) +
                          source + jointures;
    }

    // The same for a source that carries the establishment and whose lines carry IMPUTATION_ID under
    // `alias`, with the filter's joins written on `AliasParImputation`: the lines are summed by imputation
    // first, so that the filter joins each imputation once instead of each line (a walk of the
    // establishment's lines through the covering indexes of db/schema.sql, then a few hundred look-ups).
    void BrancheParImputation(int jeu, TGenre genre, int numero, const QString& premier,
                              const QString& second, const QString& source, const QString& alias,
                              const QString& jointures, const QString& cle = Sans) {
        if (jointures.isEmpty()) {
            Branche(jeu, genre, numero, premier, second, source, jointures);
            return;
        }
        const QString sousRequete =
            QStringLiteral("(SELECT %1.IMPUTATION_ID, SUM(%2) AS M1%3 ")
                .arg(alias, premier,
                     second.isEmpty() ? QString() : QStringLiteral(", SUM(%1) AS M2").arg(second)) +
            source + QStringLiteral(" GROUP BY %1.IMPUTATION_ID) ").arg(alias);
        m_branches << Entete(jeu, genre, numero, cle) +
                          QStringLiteral("%1 AS M1, %2 AS M2 FROM ")
                              .arg(SommeSql(AliasParImputation + QStringLiteral(".M1")),
                                   second.isEmpty() ? QStringLiteral("0")
                                                    : SommeSql(AliasParImputation + QStringLiteral(".M2"))) +
                          sousRequete + AliasParImputation + jointures;
    }

    void Lire() {
        const auto requete =
            m_module.OuvrirRequeteBudget(m_branches.join(QStringLiteral(" UNION ALL ")), m_parametres);
        while (TdmModeleModule::Suivant(*requete)) {
            const int jeu = requete->value(0).toInt();
            const auto genre = static_cast<TGenre>(requete->value(1).toInt());
            const Montant valeur = Valeur(genre, MontantColonne(*requete, 4), MontantColonne(*requete, 5));
            m_sommes[{jeu, genre}] += valeur;
            if (!requete->isNull(3))
                m_sommesParCle[{jeu, requete->value(3).toString()}][genre] += valeur;
        }
    }

    Montant Somme(int jeu, TGenre genre) const { return m_sommes.value({jeu, genre}); }
    // The sums of a set read by key (CleBudget), each kind by itself.
    QHash<QString, QHash<int, Montant>> SommesParCle(int jeu) const {
        QHash<QString, QHash<int, Montant>> sommes;
        for (auto it = m_sommesParCle.cbegin(); it != m_sommesParCle.cend(); ++it)
            if (it.key().first == jeu)
                sommes.insert(it.key().second, it.value());
        return sommes;
    }

    // The key column of a branch that is not read by key.
    static inline const QString Sans = QStringLiteral("NULL");

private:
    static QString Entete(int jeu, TGenre genre, int numero, const QString& cle) {
        return QStringLiteral("SELECT %1 AS JEU, %2 AS GENRE, %3 AS BRANCHE, %4 AS CLE, ")
            .arg(jeu)
            .arg(int(genre))
            .arg(numero)
            .arg(cle);
    }

    const TdmTavoModIB& m_module;
    TParametresSql m_parametres;
    QStringList m_branches;
    QMap<QPair<int, int>, Montant> m_sommes;
    QHash<QPair<int, QString>, QHash<int, Montant>> m_sommesParCle;
};

// A budget filter, and the service types whose amounts are summed type by type (each type's rows kept
// apart, as separate filters would give them).
struct TFiltreBudget {
    TValeursJointure Valeurs;
    QStringList Types;
    // Read by service, or by budget account number among Numeros, rather than in one sum.
    TCleMontantsBudget Cle = TCleMontantsBudget::Aucune;
    QStringList Numeros;
};

// The key column of a filter read by key.
QString CleBudget(const TFiltreBudget& filtre) {
    switch (filtre.Cle) {
    case TCleMontantsBudget::Service:
        return QStringLiteral("IMP.SERVICE_ID");
    case TCleMontantsBudget::Numero:
        return QStringLiteral("CRN.NUMERO");
    case TCleMontantsBudget::TypeService:
        return QStringLiteral("SRE.TYPE_SERVICE");
    case TCleMontantsBudget::Aucune:
        break;
    }
    return TSommesBudget::Sans;
}

// The joins of a budget filter after the lines summed by imputation; the filter's values are bound under
// names ending with the set's number. With service types, the branch ends grouped by type.
QString JointuresBudget(const TFiltreBudget& filtreBudget, int jeu, TParametresSql& parametres) {
    const TValeursJointure& filtre = filtreBudget.Valeurs;
    const bool service = filtre.ServiceId != -1;
    const bool typeService = !filtre.TypeService.isEmpty();
    const bool types = !filtreBudget.Types.isEmpty();
    const bool racine = !filtre.Racine.isEmpty();
    const bool numero = !filtre.Numero.isEmpty();
    const bool parCle = filtreBudget.Cle != TCleMontantsBudget::Aucune;
    if (!(service || typeService || types || racine || numero || parCle))
        return {};
    const auto parametre = [&](const QString& nom, const QVariant& valeur) {
        const QString marque = QStringLiteral(":%1_%2").arg(nom).arg(jeu);
        parametres.insert(marque, valeur);
        return marque;
    };
    QString sql = QStringLiteral(" JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = %1.IMPUTATION_ID")
                      .arg(AliasParImputation);
    if (service || typeService || types) {
        sql += QStringLiteral(" JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID");
        if (filtre.ServiceId == -3)
            sql += QStringLiteral(" AND SER.UTILISATION = 'D'");
        else if (filtre.ServiceId == -2)
            sql += QStringLiteral(" AND SER.UTILISATION = 'R'");
        else if (service)
            sql += QStringLiteral(" AND SER.SERVICE_ID = ") +
                   parametre(QStringLiteral("SERVICE_ID"), filtre.ServiceId);
        if (filtre.TypeService.startsWith(QLatin1String("Ref"))) {
            sql += QStringLiteral(" AND SER.SERVICE_REFERENCE_ID = ") +
                   parametre(QStringLiteral("SERVICE_REFERENCE_ID"), filtre.TypeService.mid(3));
        } else if (typeService || types) {
            QStringList marques;
            if (typeService)
                marques << parametre(QStringLiteral("TYPE_SERVICE"), filtre.TypeService);
            for (qsizetype i = 0; i < filtreBudget.Types.size(); ++i)
                marques << parametre(QStringLiteral("TYPE_SERVICE_%1").arg(i), filtreBudget.Types.at(i));
            sql += QStringLiteral(
                       " JOIN SERVICES_REFERENCES SRE ON SRE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
                       " AND SRE.TYPE_SERVICE IN (%1)")
                       .arg(marques.join(QStringLiteral(", ")));
        }
    }
    if (racine || numero)
        sql += QStringLiteral(" JOIN COMPTES C ON C.COMPTE_ID = IMP.COMPTE_ID");
    if (racine)
        sql +=
            QStringLiteral(" JOIN COMPTES_REFERENCES CRE ON CRE.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                           " AND UPPER(CRE.NUMERO) LIKE UPPER(%1)")
                .arg(parametre(QStringLiteral("RACINE"), filtre.Racine + QLatin1Char('%')));
    if (numero)
        sql += QStringLiteral(" JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                              " AND CR.NUMERO = ") +
               parametre(QStringLiteral("NUMERO"), filtre.Numero);
    if (filtreBudget.Cle == TCleMontantsBudget::Numero) {
        QStringList marques;
        for (qsizetype i = 0; i < filtreBudget.Numeros.size(); ++i)
            marques << parametre(QStringLiteral("NUMERO_%1").arg(i), filtreBudget.Numeros.at(i));
        // No number: no line.
        sql +=
            QStringLiteral(" JOIN COMPTES CN ON CN.COMPTE_ID = IMP.COMPTE_ID"
                           " JOIN COMPTES_REFERENCES CRN ON CRN.COMPTE_REFERENCE_ID = CN.COMPTE_REFERENCE_ID"
                           " AND CRN.NUMERO IN (%1)")
                .arg(marques.isEmpty() ? QStringLiteral("NULL") : marques.join(QStringLiteral(", ")));
    }
    if (types)
        sql += QStringLiteral(" GROUP BY SRE.TYPE_SERVICE");
    else if (parCle)
        sql += QStringLiteral(" GROUP BY ") + CleBudget(filtreBudget);
    return sql;
}

// A receipt of reversal origin 'X' counts only when it is lower than the receipt it reverses, or when
// its imputation is an overrun.
const QString ExtourneRecetteRetenue =
    QStringLiteral("(RES.ORIGINE IS NULL OR RES.ORIGINE <> 'X'"
                   " OR RES.MONTANT < (SELECT REX.MONTANT FROM RECETTES_EXTOURNES REX"
                   " WHERE REX.RECETTE_EXTOURNE_ID = RCI.RECETTE_EXTOURNE_ID)"
                   " OR RCI.DEPASSEMENT = 'O')");

// The same for a liquidation: its mandate against the reversed mandate.
const QString ExtourneLiquidationRetenue = QStringLiteral(
    "(LQD.ORIGINE IS NULL OR LQD.ORIGINE <> 'X'"
    " OR (SELECT MDT.MONTANT FROM MANDATS MDT WHERE MDT.MANDAT_ID = LQD.MANDAT_ID)"
    " < (SELECT MEX.MONTANT FROM MANDATS_EXTOURNES MEX WHERE MEX.MANDAT_EXTOURNE_ID = LQI.MANDAT_EXTOURNE_ID)"
    " OR LQI.DEPASSEMENT = 'O')");

// One branch of an amount: its number, its first and second sums, its source and the alias of the rows
// that carry IMPUTATION_ID.
struct TBrancheSource {
    int Numero;
    QString Premier;
    QString Second;
    QString Source;
    QString Alias;
};

// The receipts entered, of the establishment, on issued orders: the source of the receipts' first two
// branches, which the reversal control restricts.
QString SourceSaisies() {
    return QStringLiteral("FROM RECETTES_IMPUTATIONS RCI"
                          " LEFT JOIN RECETTES_SAISIES RES ON RES.RECETTE_SAISIE_ID = RCI.RECETTE_SAISIE_ID"
                          " AND RES.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                          " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RES.ORDRE_RECETTES_ID") +
           OrdreRetenu(QStringLiteral("ORC"));
}

// The receipts' branches 2 to 4: memoirs, their corrections on receipt orders, external invoices.
QList<TBrancheSource> BranchesMemoiresFactures() {
    return {
        {2,
         QStringLiteral("MEM.MONTANT"),
         {},
         QStringLiteral("FROM MEMOIRES MEM"
                        " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = MEM.ORDRE_RECETTES_ID"
                        " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
             OrdreRetenu(QStringLiteral("ORC")),
         QStringLiteral("MEM")},
        {3,
         QStringLiteral("RCM.MONTANT"),
         {},
         QStringLiteral("FROM RECTIFS_MEMOIRE RCM"
                        " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = RCM.ORDRE_RECETTES_ID") +
             OrdreRetenu(QStringLiteral("ORC")) +
             QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"
                            " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
         QStringLiteral("MEM")},
        {4,
         QStringLiteral("FACT.MONTANT"),
         {},
         QStringLiteral("FROM FACTURES_EXT FACT"
                        " JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = FACT.ORDRE_RECETTES_ID"
                        " AND FACT.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
             OrdreRetenu(QStringLiteral("ORC")) +
             QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                            " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'"),
         QStringLiteral("RI")},
    };
}

void AjouterRecettes(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre, bool controleExtournes) {
    const QString controle = controleExtournes ? QStringLiteral(" AND ") + ExtourneRecetteRetenue : QString();
    const QString jointures = JointuresBudget(filtre, jeu, sommes.Parametres());
    const QString montant = QStringLiteral("RCI.MONTANT");
    const QString reimpute = QStringLiteral("RCI.MONTANT_REIMPUTE");
    sommes.BrancheParImputation(jeu, Recettes, 0, montant, reimpute,
                                SourceSaisies() + QStringLiteral(" AND RCI.REIMPUTATION_ID IS NULL") +
                                    controle,
                                QStringLiteral("RCI"), jointures, CleBudget(filtre));
    sommes.BrancheParImputation(jeu, Recettes, 1, montant, reimpute,
                                SourceSaisies() +
                                    QStringLiteral(" JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = "
                                                   "RCI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL") +
                                    controle,
                                QStringLiteral("RCI"), jointures, CleBudget(filtre));
    for (const TBrancheSource& b : BranchesMemoiresFactures())
        sommes.BrancheParImputation(jeu, Recettes, b.Numero, b.Premier, b.Second, b.Source, b.Alias,
                                    jointures, CleBudget(filtre));
}

const TBrancheSource BrancheRecettesExtournees{
    0,
    QStringLiteral("REX.MONTANT"),
    {},
    QStringLiteral("FROM RECETTES_EXTOURNES REX"
                   " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REX.RECEPTION_ID"
                   " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
    QStringLiteral("REX")};

void AjouterRecettesExtournees(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre) {
    const TBrancheSource& b = BrancheRecettesExtournees;
    sommes.BrancheParImputation(jeu, RecettesExtournees, b.Numero, b.Premier, b.Second, b.Source, b.Alias,
                                JointuresBudget(filtre, jeu, sommes.Parametres()), CleBudget(filtre));
}

// The receipt cancellations' branches: cancellations entered, memoir corrections on cancellation orders,
// credit notes of external invoices.
QList<TBrancheSource> BranchesAnnulations() {
    const QString ordre =
        QStringLiteral(
            " JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = %1.ORDRE_ANNUL_RECETTE_ID") +
        OrdreRetenu(QStringLiteral("OAR"));
    return {
        {0,
         QStringLiteral("ARS.MONTANT"),
         {},
         QStringLiteral("FROM ANNULS_RECETTES_SAISIES ARS") + ordre.arg(QStringLiteral("ARS")) +
             QStringLiteral(" AND ARS.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
         QStringLiteral("ARS")},
        {1,
         QStringLiteral("RCM.MONTANT"),
         {},
         QStringLiteral("FROM RECTIFS_MEMOIRE RCM") + ordre.arg(QStringLiteral("RCM")) +
             QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"
                            " AND MEM.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
         QStringLiteral("MEM")},
        {2,
         QStringLiteral("AE.MONTANT"),
         {},
         QStringLiteral("FROM AVOIRS_EXT AE"
                        " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                        " JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID"
                        " AND FACT.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
             ordre.arg(QStringLiteral("AE")),
         QStringLiteral("RI")},
    };
}

void AjouterAnnulations(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre) {
    const QString jointures = JointuresBudget(filtre, jeu, sommes.Parametres());
    for (const TBrancheSource& b : BranchesAnnulations())
        sommes.BrancheParImputation(jeu, Annulations, b.Numero, b.Premier, b.Second, b.Source, b.Alias,
                                    jointures, CleBudget(filtre));
}

// The liquidations of the establishment carried by a mandate, not rejected.
const QString SourceLiquidations =
    QStringLiteral("FROM LIQUIDATIONS_IMPUTATIONS LQI"
                   " JOIN LIQUIDATIONS LQD ON LQD.LIQUIDATION_ID = LQI.LIQUIDATION_ID"
                   " AND LQD.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                   " AND LQD.REJET_ID IS NULL AND LQD.MANDAT_ID IS NOT NULL");

void AjouterLiquidations(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre,
                         bool controleExtournes) {
    const QString source =
        SourceLiquidations +
        (controleExtournes ? QStringLiteral(" AND ") + ExtourneLiquidationRetenue : QString());
    const QString jointures = JointuresBudget(filtre, jeu, sommes.Parametres());
    const QString montant = QStringLiteral("LQI.MONTANT");
    const QString reimpute = QStringLiteral("LQI.MONTANT_REIMPUTE");
    sommes.BrancheParImputation(jeu, Liquidations, 0, montant, reimpute,
                                source + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NULL"),
                                QStringLiteral("LQI"), jointures, CleBudget(filtre));
    sommes.BrancheParImputation(
        jeu, Liquidations, 1, montant, reimpute,
        source + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NOT NULL"
                                " JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID"
                                " AND RIP.REJET_ID IS NULL"),
        QStringLiteral("LQI"), jointures, CleBudget(filtre));
}

const TBrancheSource BrancheMandatsExtournes{
    0,
    QStringLiteral("MEX.MONTANT"),
    {},
    QStringLiteral("FROM MANDATS_EXTOURNES MEX"
                   " JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = MEX.RECEPTION_ID"
                   " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
    QStringLiteral("MEX")};

void AjouterMandatsExtournes(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre) {
    const TBrancheSource& b = BrancheMandatsExtournes;
    sommes.BrancheParImputation(jeu, MandatsExtournes, b.Numero, b.Premier, b.Second, b.Source, b.Alias,
                                JointuresBudget(filtre, jeu, sommes.Parametres()), CleBudget(filtre));
}

// The refunds of the establishment whose order is not rejected.
const QString SourceReversements =
    QStringLiteral("FROM REVERSEMENTS REV"
                   " JOIN ORDRES_REVERSEMENT ORV ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID"
                   " AND REV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ORV.REJET_ID IS NULL");

// A refund counts once its order exists and is not rejected, issued or not.
void AjouterReversements(TSommesBudget& sommes, int jeu, const TFiltreBudget& filtre) {
    sommes.BrancheParImputation(jeu, Reversements, 0, QStringLiteral("REV.MONTANT"), {}, SourceReversements,
                                QStringLiteral("REV"), JointuresBudget(filtre, jeu, sommes.Parametres()),
                                CleBudget(filtre));
}

// One amount of one filter.
Montant MontantBudget(const TdmTavoModIB& module, TGenre genre, const TValeursJointure& filtre,
                      const std::function<void(TSommesBudget&, int, const TFiltreBudget&)>& ajouter) {
    TSommesBudget sommes(module);
    ajouter(sommes, 0, {filtre, {}, TCleMontantsBudget::Aucune, {}});
    sommes.Lire();
    return sommes.Somme(0, genre);
}

} // namespace

Montant TdmTavoModIB::MontantRecettes(const TValeursJointure& filtre, bool controleExtournes) {
    return MontantBudget(*this, Recettes, filtre,
                         [controleExtournes](TSommesBudget& s, int jeu, const TFiltreBudget& f) {
                             AjouterRecettes(s, jeu, f, controleExtournes);
                         });
}

Montant TdmTavoModIB::MontantRecettesExtournees(const TValeursJointure& filtre) {
    return MontantBudget(*this, RecettesExtournees, filtre, AjouterRecettesExtournees);
}

Montant TdmTavoModIB::MontantAnnulationsRecettes(const TValeursJointure& filtre) {
    return MontantBudget(*this, Annulations, filtre, AjouterAnnulations);
}

Montant TdmTavoModIB::MontantLiquidations(const TValeursJointure& filtre, bool controleExtournes) {
    return MontantBudget(*this, Liquidations, filtre,
                         [controleExtournes](TSommesBudget& s, int jeu, const TFiltreBudget& f) {
                             AjouterLiquidations(s, jeu, f, controleExtournes);
                         });
}

Montant TdmTavoModIB::MontantMandatsExtournes(const TValeursJointure& filtre) {
    return MontantBudget(*this, MandatsExtournes, filtre, AjouterMandatsExtournes);
}

Montant TdmTavoModIB::MontantReversements(const TValeursJointure& filtre) {
    return MontantBudget(*this, Reversements, filtre, AjouterReversements);
}

QList<QHash<QString, TMontantsBudget>>
TdmTavoModIB::MontantsBudgetParCle(const QList<TLectureMontantsBudget>& lectures) {
    TSommesBudget sommes(*this);
    for (qsizetype jeu = 0; jeu < lectures.size(); ++jeu) {
        const TLectureMontantsBudget& lecture = lectures.at(jeu);
        TFiltreBudget filtre;
        filtre.Cle = lecture.Cle;
        filtre.Numeros = lecture.Numeros;
        const int j = static_cast<int>(jeu);
        AjouterRecettes(sommes, j, filtre, lecture.ControleExtournes);
        AjouterRecettesExtournees(sommes, j, filtre);
        AjouterAnnulations(sommes, j, filtre);
        AjouterLiquidations(sommes, j, filtre, lecture.ControleExtournes);
        AjouterMandatsExtournes(sommes, j, filtre);
        AjouterReversements(sommes, j, filtre);
    }
    sommes.Lire();
    QList<QHash<QString, TMontantsBudget>> resultats;
    for (qsizetype jeu = 0; jeu < lectures.size(); ++jeu) {
        QHash<QString, TMontantsBudget> parCle;
        const auto lues = sommes.SommesParCle(static_cast<int>(jeu));
        for (auto it = lues.cbegin(); it != lues.cend(); ++it) {
            const QHash<int, Montant>& s = it.value();
            parCle.insert(it.key(),
                          {s.value(Recettes), s.value(RecettesExtournees), s.value(Annulations),
                           s.value(Liquidations), s.value(MandatsExtournes), s.value(Reversements)});
        }
        resultats << parCle;
    }
    return resultats;
}

QHash<QString, Montant> TdmTavoModIB::ReversementsMoinsLiquidationsParType(const QString& numero,
                                                                           const QStringList& types) {
    TFiltreBudget filtre;
    filtre.Valeurs.Numero = numero;
    filtre.Types = types;
    filtre.Cle = TCleMontantsBudget::TypeService;
    TSommesBudget sommes(*this);
    AjouterReversements(sommes, 0, filtre);
    AjouterLiquidations(sommes, 0, filtre, false);
    sommes.Lire();
    const QHash<QString, QHash<int, Montant>> parCle = sommes.SommesParCle(0);
    QHash<QString, Montant> parType;
    for (const QString& type : types)
        parType.insert(type, parCle.value(type).value(Reversements) - parCle.value(type).value(Liquidations));
    return parType;
}

Montant TdmTavoModIB::ResultatExecutionBudgetaire(int service) {
    // The general and special services are summed type by type, each type like a filter of its own.
    TFiltreBudget filtre;
    if (service == -1)
        filtre.Types = QStringList{QStringLiteral("G"), QStringLiteral("S")};
    else if (service == -2)
        filtre.Valeurs.TypeService = QStringLiteral("S");
    else
        filtre.Valeurs.ServiceId = service;
    // Net receipts minus net charges, every amount read at once.
    TSommesBudget sommes(*this);
    AjouterRecettes(sommes, 0, filtre, false);
    AjouterAnnulations(sommes, 0, filtre);
    AjouterRecettesExtournees(sommes, 0, filtre);
    AjouterLiquidations(sommes, 0, filtre, false);
    AjouterReversements(sommes, 0, filtre);
    AjouterMandatsExtournes(sommes, 0, filtre);
    sommes.Lire();
    return (sommes.Somme(0, Recettes) - sommes.Somme(0, Annulations) - sommes.Somme(0, RecettesExtournees)) -
           (sommes.Somme(0, Liquidations) - sommes.Somme(0, Reversements) -
            sommes.Somme(0, MandatsExtournes));
}

namespace {

// The budget amounts by authorisation code: each branch runs from its source to the imputation I of its
// line, the budget account C of the establishment, the service S and the reference service SR; the
// section and the authorisation restrict right after SR.
class TModeleExecution {
public:
    TModeleExecution(const QString& autorisation, const QString& section, int jeu,
                     TParametresSql& parametres) {
        if (section == QLatin1String("F"))
            m_restriction += QStringLiteral(" AND SR.TYPE_SERVICE IN ('G', 'S')");
        if (!autorisation.isEmpty()) {
            const QString marque = QStringLiteral(":AUTORISATION_%1").arg(jeu);
            m_restriction +=
                QStringLiteral(
                    " JOIN COMPTES C2 ON C2.COMPTE_ID = I.COMPTE_ID"
                    " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C2.COMPTE_REFERENCE_ID"
                    " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = CR.NUMERO"
                    " JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                    " AND AC.AUTORISATION_ID = ") +
                marque;
            parametres.insert(marque, autorisation);
        }
    }

    // I from the source's IMPUTATION_ID, then C (the establishment's budget accounts), S and SR with the
    // restriction. The source carries no establishment: the plan starts from C, then reaches the lines of
    // each imputation through their imputation index.
    QString Imputation(const QString& alias) const {
        return Jointures(alias, QStringLiteral(" JOIN COMPTES C ON C.COMPTE_ID = I.COMPTE_ID"
                                               " AND C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"));
    }

    // I, S and SR with the restriction after a source restricted to the establishment and summed by
    // imputation (TSommesBudget::BrancheParImputation).
    QString ParImputation() const { return Jointures(AliasParImputation, {}); }

private:
    QString Jointures(const QString& alias, const QString& comptes) const {
        return QStringLiteral(" JOIN IMPUTATIONS I ON I.IMPUTATION_ID = %1.IMPUTATION_ID").arg(alias) +
               comptes +
               QStringLiteral(
                   " JOIN SERVICES S ON S.SERVICE_ID = I.SERVICE_ID"
                   " JOIN SERVICES_REFERENCES SR ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID") +
               m_restriction;
    }

    QString m_restriction;
};

// A re-imputation counts once certified or validated, and not rejected.
const QString ReimputationRetenue =
    QStringLiteral(" JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID"
                   " AND RIP.REJET_ID IS NULL AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL"
                   " OR RIP.DATE_VALIDATION IS NOT NULL)");

// The receipts and the receipt cancellations by authorisation code, whose sources carry no establishment:
// they reach it through the budget account of their imputation (TModeleExecution::Imputation).
QList<TBrancheSource> BranchesParCompte(TGenre genre) {
    if (genre == ExecRecettes) {
        const QString ordre =
            QStringLiteral(
                "FROM ORDRES_RECETTES ORC JOIN %1 ON %2.ORDRE_RECETTES_ID = ORC.ORDRE_RECETTES_ID") +
            OrdreRetenu(QStringLiteral("ORC"));
        const QString saisies =
            ordre.arg(QStringLiteral("RECETTES_SAISIES RCS"), QStringLiteral("RCS")) +
            QStringLiteral(" JOIN RECETTES_IMPUTATIONS RCI ON RCI.RECETTE_SAISIE_ID = RCS.RECETTE_SAISIE_ID");
        const QString montant = QStringLiteral("RCI.MONTANT");
        const QString reimpute = QStringLiteral("RCI.MONTANT_REIMPUTE");
        return {
            {0, montant, reimpute, saisies + QStringLiteral(" AND RCI.REIMPUTATION_ID IS NULL"),
             QStringLiteral("RCI")},
            {1,
             QStringLiteral("MEM.MONTANT"),
             {},
             ordre.arg(QStringLiteral("MEMOIRES MEM"), QStringLiteral("MEM")),
             QStringLiteral("MEM")},
            {2,
             QStringLiteral("FACT.MONTANT"),
             {},
             ordre.arg(QStringLiteral("FACTURES_EXT FACT"), QStringLiteral("FACT")) +
                 QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                                " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'"),
             QStringLiteral("RI")},
            {3,
             QStringLiteral("RCM.MONTANT"),
             {},
             ordre.arg(QStringLiteral("RECTIFS_MEMOIRE RCM"), QStringLiteral("RCM")) +
                 QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID"),
             QStringLiteral("MEM")},
            {5, montant, reimpute,
             saisies + QStringLiteral(" AND RCI.REIMPUTATION_ID IS NOT NULL") +
                 ReimputationRetenue.arg(QStringLiteral("RCI")),
             QStringLiteral("RCI")},
        };
    }
    const QString ordre = QStringLiteral("FROM ORDRES_ANNUL_RECETTES OAR JOIN %1 ON "
                                         "%2.ORDRE_ANNUL_RECETTE_ID = OAR.ORDRE_ANNUL_RECETTE_ID") +
                          OrdreRetenu(QStringLiteral("OAR"));
    return {
        {0,
         QStringLiteral("ARS.MONTANT"),
         {},
         ordre.arg(QStringLiteral("ANNULS_RECETTES_SAISIES ARS"), QStringLiteral("ARS")),
         QStringLiteral("ARS")},
        {1,
         QStringLiteral("RME.MONTANT"),
         {},
         ordre.arg(QStringLiteral("RECTIFS_MEMOIRE RME"), QStringLiteral("RME")) +
             QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RME.MEMOIRE_ID"),
         QStringLiteral("MEM")},
        {2,
         QStringLiteral("AE.MONTANT"),
         {},
         ordre.arg(QStringLiteral("AVOIRS_EXT AE"), QStringLiteral("AE")) +
             QStringLiteral(
                 " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                 " JOIN FACTURES_EXT F ON F.FACTURE_EXT_ID = RI.FACTURE_EXT_ID"),
         QStringLiteral("RI")},
    };
}

// Refunds on issued orders, for the amounts by authorisation code.
const QString SourceReversementsEmis = SourceReversements + OrdreRetenu(QStringLiteral("ORV"));

void AjouterExecution(TSommesBudget& sommes, int jeu, TGenre genre, const QString& autorisation,
                      const QString& section) {
    const TModeleExecution modele(autorisation, section, jeu, sommes.Parametres());
    const auto parImputation = [&](const TBrancheSource& b, int numero) {
        sommes.BrancheParImputation(jeu, genre, numero, b.Premier, b.Second, b.Source, b.Alias,
                                    modele.ParImputation());
    };
    switch (genre) {
    case ExecRecettes:
    case ExecAnnulations:
        for (const TBrancheSource& b : BranchesParCompte(genre))
            sommes.Branche(jeu, genre, b.Numero, b.Premier, b.Second, b.Source, modele.Imputation(b.Alias));
        if (genre == ExecAnnulations)
            parImputation(BrancheRecettesExtournees, 3);
        break;
    case ExecLiquidations: {
        const QString montant = QStringLiteral("LQI.MONTANT");
        const QString reimpute = QStringLiteral("LQI.MONTANT_REIMPUTE");
        parImputation({0, montant, reimpute,
                       SourceLiquidations + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NULL"),
                       QStringLiteral("LQI")},
                      0);
        parImputation({1, montant, reimpute,
                       SourceLiquidations + QStringLiteral(" AND LQI.REIMPUTATION_ID IS NOT NULL") +
                           ReimputationRetenue.arg(QStringLiteral("LQI")),
                       QStringLiteral("LQI")},
                      1);
        break;
    }
    default: // refunds on issued orders, and reversed mandates
        parImputation({0, QStringLiteral("REV.MONTANT"), {}, SourceReversementsEmis, QStringLiteral("REV")},
                      0);
        parImputation(BrancheMandatsExtournes, 1);
        break;
    }
}

// The operating section (services of type 'G' or 'S'): receipts less cancellations less liquidations plus
// refunds and reversed mandates.
void AjouterFonctionnement(TSommesBudget& sommes, int jeu) {
    for (const TGenre genre : {ExecRecettes, ExecAnnulations, ExecLiquidations, ExecReversements})
        AjouterExecution(sommes, jeu, genre, {}, QStringLiteral("F"));
}

Montant Fonctionnement(const TSommesBudget& sommes, int jeu) {
    return sommes.Somme(jeu, ExecRecettes) - sommes.Somme(jeu, ExecAnnulations) -
           sommes.Somme(jeu, ExecLiquidations) + sommes.Somme(jeu, ExecReversements);
}

Montant Execution(const TdmTavoModIB& module, TGenre genre, const QString& autorisation,
                  const QString& section) {
    TSommesBudget sommes(module);
    AjouterExecution(sommes, 0, genre, autorisation, section);
    sommes.Lire();
    return sommes.Somme(0, genre);
}

} // namespace

Montant TdmTavoModIB::ExecutionRecettes(const QString& autorisation, const QString& section) {
    return Execution(*this, ExecRecettes, autorisation, section);
}

Montant TdmTavoModIB::ExecutionAnnulations(const QString& autorisation, const QString& section) {
    return Execution(*this, ExecAnnulations, autorisation, section);
}

Montant TdmTavoModIB::ExecutionLiquidations(const QString& autorisation, const QString& section) {
    return Execution(*this, ExecLiquidations, autorisation, section);
}

Montant TdmTavoModIB::ExecutionReversements(const QString& autorisation, const QString& section) {
    return Execution(*this, ExecReversements, autorisation, section);
}

Montant TdmTavoModIB::ResultatFonctionnement() {
    TSommesBudget sommes(*this);
    AjouterFonctionnement(sommes, 0);
    sommes.Lire();
    return Fonctionnement(sommes, 0);
}

Montant TdmTavoModIB::CalculerCAFBudgetaire(Montant& resultat) {
    // Set 0: the operating section; set 1: the 'CAFD' accounts; set 2: the 'CAFR' accounts, every service.
    TSommesBudget sommes(*this);
    AjouterFonctionnement(sommes, 0);
    AjouterExecution(sommes, 1, ExecLiquidations, QStringLiteral("CAFD"), {});
    AjouterExecution(sommes, 1, ExecReversements, QStringLiteral("CAFD"), {});
    AjouterExecution(sommes, 2, ExecRecettes, QStringLiteral("CAFR"), {});
    AjouterExecution(sommes, 2, ExecAnnulations, QStringLiteral("CAFR"), {});
    sommes.Lire();
    resultat = Fonctionnement(sommes, 0);
    const Montant charges = sommes.Somme(1, ExecLiquidations) - sommes.Somme(1, ExecReversements);
    const Montant produits = sommes.Somme(2, ExecRecettes) - sommes.Somme(2, ExecAnnulations);
    return resultat + charges - produits;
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
    while (TdmModeleModule::Suivant(requete))
        numeros << requete.value(0).toString();
    return numeros;
}

// ---- Every amount of the budget execution by imputation -------------------------------------------------

namespace {

// Which lines of a source a sum counts: all of them (the amounts by filter), those the reversal control
// leaves out (taken off the first where the control applies), or those the amounts by authorisation code
// count.
enum TVariante { Toutes, Exclues, ParAutorisation };

// Where a source's columns go: one branch of one kind, its first and second sums read from the columns
// numbered Premier and Second (1 the first; 0 none).
struct TCible {
    TVariante Variante;
    TGenre Genre;
    int Branche;
    int Premier;
    int Second;
};

// A source walked once: its lines summed by imputation (Cle) into columns, each target reading its own.
struct TSourceParImputation {
    QString Cle;
    QStringList Colonnes;
    QString Source;
    QList<TCible> Cibles;
};

constexpr int NbColonnes = 6;

// The first and the second sum of every line, of the lines not re-imputed, of those re-imputed (the
// re-imputation not rejected) and of those whose re-imputation is also certified or validated, for a
// source whose lines `alias` are joined to REIMPUTATIONS RIP (left, not rejected).
QStringList ColonnesReimputees(const QString& alias) {
    QStringList colonnes;
    for (const QString& condition :
         {QStringLiteral("%1.REIMPUTATION_ID IS NULL").arg(alias),
          QStringLiteral("RIP.REIMPUTATION_ID IS NOT NULL"),
          QStringLiteral("RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR RIP.DATE_VALIDATION IS NOT NULL")})
        for (const QString& montant : {QStringLiteral("MONTANT"), QStringLiteral("MONTANT_REIMPUTE")})
            colonnes << QStringLiteral("CASE WHEN %1 THEN %2.%3 END").arg(condition, alias, montant);
    return colonnes;
}

const QString ReimputationNonRejetee =
    QStringLiteral(" LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = %1.REIMPUTATION_ID"
                   " AND RIP.REJET_ID IS NULL");

// Every source of the establishment's budget, each once. The receipts and the liquidations carry their
// branches 0 and 1 side by side; the lines of reversal origin that the control leaves out are few and read
// apart from those of their documents (the control reads rows the covering indexes do not hold). The
// receipts and the cancellations by authorisation code keep their own sources, reached from the accounts.
QList<TSourceParImputation> SourcesParImputation() {
    const QString rci = QStringLiteral("RCI");
    const QString lqi = QStringLiteral("LQI");
    const QString receptionRecettes = QStringLiteral("RCI.IMPUTATION_ID");
    const QString saisies = SourceSaisies();
    QList<TSourceParImputation> sources{
        {receptionRecettes,
         ColonnesReimputees(rci).mid(0, 4),
         saisies + ReimputationNonRejetee.arg(rci),
         {{Toutes, Recettes, 0, 1, 2}, {Toutes, Recettes, 1, 3, 4}}},
        {receptionRecettes,
         ColonnesReimputees(rci).mid(0, 4),
         saisies + QStringLiteral(" AND RES.ORIGINE = 'X' AND ") + ExtourneRecetteRetenue +
             QStringLiteral(" IS NOT TRUE") + ReimputationNonRejetee.arg(rci),
         {{Exclues, Recettes, 0, 1, 2}, {Exclues, Recettes, 1, 3, 4}}},
        {QStringLiteral("LQI.IMPUTATION_ID"),
         ColonnesReimputees(lqi),
         SourceLiquidations + ReimputationNonRejetee.arg(lqi),
         {{Toutes, Liquidations, 0, 1, 2},
          {Toutes, Liquidations, 1, 3, 4},
          {ParAutorisation, ExecLiquidations, 0, 1, 2},
          {ParAutorisation, ExecLiquidations, 1, 5, 6}}},
        {QStringLiteral("LQI.IMPUTATION_ID"),
         ColonnesReimputees(lqi).mid(0, 4),
         SourceLiquidations + QStringLiteral(" AND LQD.ORIGINE = 'X' AND ") + ExtourneLiquidationRetenue +
             QStringLiteral(" IS NOT TRUE") + ReimputationNonRejetee.arg(lqi),
         {{Exclues, Liquidations, 0, 1, 2}, {Exclues, Liquidations, 1, 3, 4}}},
        {QStringLiteral("REV.IMPUTATION_ID"),
         {QStringLiteral("REV.MONTANT"),
          QStringLiteral("CASE WHEN ORV.BORDEREAU_ID IS NOT NULL THEN REV.MONTANT END")},
         SourceReversements,
         {{Toutes, Reversements, 0, 1, 0}, {ParAutorisation, ExecReversements, 0, 2, 0}}},
    };
    const auto simple = [&sources](const TBrancheSource& b, QList<TCible> cibles) {
        sources << TSourceParImputation{
            b.Alias + QStringLiteral(".IMPUTATION_ID"), {b.Premier}, b.Source, std::move(cibles)};
    };
    for (const TBrancheSource& b : BranchesMemoiresFactures())
        simple(b, {{Toutes, Recettes, b.Numero, 1, 0}});
    for (const TBrancheSource& b : BranchesAnnulations())
        simple(b, {{Toutes, Annulations, b.Numero, 1, 0}});
    simple(BrancheRecettesExtournees,
           {{Toutes, RecettesExtournees, 0, 1, 0}, {ParAutorisation, ExecAnnulations, 3, 1, 0}});
    simple(BrancheMandatsExtournes,
           {{Toutes, MandatsExtournes, 0, 1, 0}, {ParAutorisation, ExecReversements, 1, 1, 0}});
    TParametresSql sansParametre;
    const TModeleExecution modele({}, {}, 0, sansParametre);
    for (const TGenre genre : {ExecRecettes, ExecAnnulations})
        for (const TBrancheSource& b : BranchesParCompte(genre)) {
            QStringList colonnes{b.Premier};
            if (!b.Second.isEmpty())
                colonnes << b.Second;
            sources << TSourceParImputation{
                QStringLiteral("I.IMPUTATION_ID"),
                colonnes,
                b.Source + modele.Imputation(b.Alias),
                {{ParAutorisation, genre, b.Numero, 1, b.Second.isEmpty() ? 0 : 2}}};
        }
    return sources;
}

// What a key of an amount retains of an imputation: its key (none: left out) and how many times the
// filter's joins count it.
struct TRetenue {
    std::optional<QString> Cle;
    int Fois = 1;
};

// The establishment's budget by imputation: each imputation's filter columns and the sums of its lines,
// branch by branch.
class TBudgetParImputation {
public:
    struct TImputation {
        QString ServiceId;
        bool ServiceReference = false;
        bool Fonctionnement = false;
        QString Numero;
        bool NumeroDemande = false;
        int FoisCAFD = 0;
        int FoisCAFR = 0;
        QMap<std::tuple<int, int, int>, QPair<Montant, Montant>> Branches;
    };

    TBudgetParImputation(const TdmTavoModIB& module, const QStringList& numeros) {
        TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}};
        const QList<TSourceParImputation> sources = SourcesParImputation();
        QStringList selections;
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const TSourceParImputation& s = sources.at(i);
            QStringList colonnes;
            for (int c = 0; c < NbColonnes; ++c)
                colonnes << QStringLiteral("%1 AS C%2")
                                .arg(c < s.Colonnes.size() ? SommeSql(s.Colonnes.at(c)) : QStringLiteral("0"))
                                .arg(c + 1);
            selections << QStringLiteral("SELECT %1 AS SOURCE, %2 AS IMPUTATION_ID, %3 ")
                                  .arg(i)
                                  .arg(s.Cle, colonnes.join(QStringLiteral(", "))) +
                              s.Source + QStringLiteral(" GROUP BY ") + s.Cle;
        }
        QStringList marques;
        for (qsizetype i = 0; i < numeros.size(); ++i) {
            marques << QStringLiteral(":NUMERO_%1").arg(i);
            parametres.insert(marques.constLast(), numeros.at(i));
        }
        // The authorisations as their joins count an account: once per plan account and authorisation.
        const QString autorisation =
            QStringLiteral("(SELECT COUNT(*) FROM COMPTES_REFERENCES_PLAN CRP"
                           " JOIN AUTORISE_COMPTE AC ON AC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                           " AND AC.AUTORISATION_ID = '%1' WHERE CRP.NUMERO = CRN.NUMERO)");
        const QString sql =
            QStringLiteral("SELECT U.*, IMP.SERVICE_ID, SRE.SERVICE_REFERENCE_ID IS NOT NULL,"
                           " SRE.TYPE_SERVICE IN ('G', 'S'), CRN.NUMERO, CRN.NUMERO IN (%1), %2, %3 FROM (")
                .arg(marques.isEmpty() ? QStringLiteral("NULL") : marques.join(QStringLiteral(", ")),
                     autorisation.arg(QStringLiteral("CAFD")), autorisation.arg(QStringLiteral("CAFR"))) +
            selections.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(
                ") U JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = U.IMPUTATION_ID"
                " LEFT JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID"
                " LEFT JOIN SERVICES_REFERENCES SRE ON SRE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
                " LEFT JOIN COMPTES CN ON CN.COMPTE_ID = IMP.COMPTE_ID"
                " LEFT JOIN COMPTES_REFERENCES CRN ON CRN.COMPTE_REFERENCE_ID = CN.COMPTE_REFERENCE_ID");
        const auto requete = module.OuvrirRequeteBudget(sql, parametres);
        constexpr int Filtre = 2 + NbColonnes;
        while (TdmModeleModule::Suivant(*requete)) {
            TImputation& imputation = m_imputations[requete->value(1).toInt()];
            if (!requete->isNull(Filtre))
                imputation.ServiceId = requete->value(Filtre).toString();
            imputation.ServiceReference = requete->value(Filtre + 1).toBool();
            imputation.Fonctionnement = requete->value(Filtre + 2).toBool();
            imputation.Numero = requete->value(Filtre + 3).toString();
            imputation.NumeroDemande = requete->value(Filtre + 4).toBool();
            imputation.FoisCAFD = requete->value(Filtre + 5).toInt();
            imputation.FoisCAFR = requete->value(Filtre + 6).toInt();
            const auto colonne = [&requete](int c) {
                return c == 0 ? Montant() : MontantColonne(*requete, 1 + c);
            };
            for (const TCible& cible : sources.at(requete->value(0).toInt()).Cibles) {
                QPair<Montant, Montant>& sommes =
                    imputation.Branches[{cible.Variante, cible.Genre, cible.Branche}];
                sommes.first += colonne(cible.Premier);
                sommes.second += colonne(cible.Second);
            }
        }
    }

    // The amounts of `variante` by the key `retenue` gives each imputation, each branch summed over the
    // key's imputations before its value is taken, as a union keyed the same way reads them; with the
    // reversal control, the lines it leaves out taken off.
    QHash<QString, QHash<int, Montant>>
    Sommes(TVariante variante, bool controle,
           const std::function<TRetenue(const TImputation&)>& retenue) const {
        QHash<QString, QMap<QPair<int, int>, QPair<Montant, Montant>>> parBranche;
        for (const TImputation& imputation : m_imputations) {
            const TRetenue r = retenue(imputation);
            if (!r.Cle)
                continue;
            auto& branches = parBranche[*r.Cle];
            for (auto it = imputation.Branches.cbegin(); it != imputation.Branches.cend(); ++it) {
                const auto [v, genre, branche] = it.key();
                const int signe = v == variante ? 1 : v == Exclues && controle && variante == Toutes ? -1 : 0;
                if (signe == 0)
                    continue;
                QPair<Montant, Montant>& sommes = branches[{genre, branche}];
                sommes.first += it.value().first * (signe * r.Fois);
                sommes.second += it.value().second * (signe * r.Fois);
            }
        }
        QHash<QString, QHash<int, Montant>> resultat;
        for (auto cle = parBranche.cbegin(); cle != parBranche.cend(); ++cle)
            for (auto it = cle.value().cbegin(); it != cle.value().cend(); ++it) {
                const auto genre = static_cast<TGenre>(it.key().first);
                resultat[cle.key()][genre] += Valeur(genre, it.value().first, it.value().second);
            }
        return resultat;
    }

private:
    QHash<int, TImputation> m_imputations;
};

QHash<QString, TMontantsBudget> MontantsParCle(const QHash<QString, QHash<int, Montant>>& lues) {
    QHash<QString, TMontantsBudget> parCle;
    for (auto it = lues.cbegin(); it != lues.cend(); ++it) {
        const QHash<int, Montant>& s = it.value();
        parCle.insert(it.key(), {s.value(Recettes), s.value(RecettesExtournees), s.value(Annulations),
                                 s.value(Liquidations), s.value(MandatsExtournes), s.value(Reversements)});
    }
    return parCle;
}

} // namespace

TMontantsExecutionBudget TdmTavoModIB::MontantsExecutionBudget(const QStringList& numeros) {
    const TBudgetParImputation budget(*this, numeros);
    using TImputation = TBudgetParImputation::TImputation;
    TMontantsExecutionBudget montants;
    montants.ParService = MontantsParCle(budget.Sommes(Toutes, false, [](const TImputation& i) {
        return i.ServiceId.isNull() ? TRetenue{} : TRetenue{i.ServiceId};
    }));
    montants.ParNumero = MontantsParCle(budget.Sommes(Toutes, true, [](const TImputation& i) {
        return i.NumeroDemande ? TRetenue{i.Numero} : TRetenue{};
    }));
    // The capacity's three sets (CalculerCAFBudgetaire): the operating section, the 'CAFD' and the 'CAFR'
    // accounts, each with its service.
    const auto somme = [&budget](const std::function<TRetenue(const TImputation&)>& retenue) {
        return budget.Sommes(ParAutorisation, false, retenue).value(QString());
    };
    const QHash<int, Montant> fonctionnement = somme([](const TImputation& i) {
        return i.ServiceReference && i.Fonctionnement ? TRetenue{QString()} : TRetenue{};
    });
    const QHash<int, Montant> cafd = somme([](const TImputation& i) {
        return i.ServiceReference ? TRetenue{QString(), i.FoisCAFD} : TRetenue{};
    });
    const QHash<int, Montant> cafr = somme([](const TImputation& i) {
        return i.ServiceReference ? TRetenue{QString(), i.FoisCAFR} : TRetenue{};
    });
    montants.Resultat = fonctionnement.value(ExecRecettes) - fonctionnement.value(ExecAnnulations) -
                        fonctionnement.value(ExecLiquidations) + fonctionnement.value(ExecReversements);
    montants.CAF = montants.Resultat + (cafd.value(ExecLiquidations) - cafd.value(ExecReversements)) -
                   (cafr.value(ExecRecettes) - cafr.value(ExecAnnulations));
    return montants;
}
