#include "UdmCompteResultat.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using namespace UdmCompteResultat;

namespace {

const QString PageCharges = QStringLiteral("1");

QString SansBlancsFinaux(const QString& texte) {
    qsizetype fin = texte.size();
    while (fin > 0 && texte.at(fin - 1).isSpace())
        --fin;
    return texte.left(fin);
}

// The establishment's accounts under the result roots, with debit minus credit of the lines the
// amounts count, in number order (upper case: roots are compared without regard to case).
struct TSoldeCompte {
    QString Numero;
    Montant DebitMoinsCredit;
};
using TSoldes = std::vector<TSoldeCompte>;

// The roots of one type: those whose accounts make up its amount, those whose accounts are taken off.
struct TRacinesType {
    QStringList Comptes;
    QStringList Deductions;
};

// The fewest prefixes that select every account of the roots (a root under another one adds nothing).
QStringList Prefixes(const QHash<int, TRacinesType>& racines) {
    QSet<QString> toutes;
    for (const TRacinesType& type : racines) {
        for (const QString& racine : type.Comptes + type.Deductions)
            toutes.insert(racine.toUpper());
    }
    QStringList triees(toutes.cbegin(), toutes.cend());
    std::sort(triees.begin(), triees.end());
    QStringList prefixes;
    for (const QString& racine : std::as_const(triees)) {
        if (prefixes.isEmpty() || !racine.startsWith(prefixes.constLast()))
            prefixes << racine;
    }
    return prefixes;
}

// Debit minus credit of the accounts whose number begins with the root.
Montant SoldeRacine(const TSoldes& soldes, const QString& racine) {
    const QString prefixe = racine.toUpper();
    auto it =
        std::lower_bound(soldes.cbegin(), soldes.cend(), prefixe,
                         [](const TSoldeCompte& compte, const QString& p) { return compte.Numero < p; });
    Montant total;
    for (; it != soldes.cend() && it->Numero.startsWith(prefixe); ++it)
        total += it->DebitMoinsCredit;
    return total;
}

// A type's amount on its page: what its roots' accounts give less what its deduction roots' give, in
// the sense of the page (debit minus credit for the charges, credit minus debit for the products).
Montant MontantType(const TSoldes& soldes, const TRacinesType& racines, bool charges) {
    Montant montant;
    for (const QString& racine : racines.Comptes)
        montant += SoldeRacine(soldes, racine);
    for (const QString& racine : racines.Deductions)
        montant -= SoldeRacine(soldes, racine);
    return charges ? montant : -montant;
}

// An amount as the document displays it, read back.
Montant Affiche(const Montant& montant) {
    return montant.estNul() ? Montant() : TexteEnMontant(FormaterMontant(montant));
}

} // namespace

void TTotaux::Ajouter(const Montant& n, const Montant& n1) {
    N += Affiche(n);
    N1 += Affiche(n1);
}

// ---- Balance mode ---------------------------------------------------------------------------------------

void TdmCompteResultat::LireModeSolde() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    m_mode = TModeSolde::RG1;
    if (ordanel.Solde67() && !ordanel.SoldeManuel())
        m_mode = TModeSolde::RG3;
    if (ordanel.SoldeManuel())
        m_mode = TModeSolde::RG2;
}

// ---- Rows ---------------------------------------------------------------------------------------------

namespace {

QHash<int, TRacinesType> LireRacines() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT TYPE_RESULTAT_ID, RACINE, 'C' FROM COMPTES_RESULTATS"
                                " WHERE RACINE IS NOT NULL"
                                " UNION ALL SELECT TYPE_RESULTAT_ID, RACINE, 'D' FROM DEDUCTIONS_RESULTATS"
                                " WHERE RACINE IS NOT NULL"));
    QHash<int, TRacinesType> racines;
    while (TdmModeleModule::Suivant(requete)) {
        TRacinesType& type = racines[requete.value(0).toInt()];
        const QString racine = SansBlancsFinaux(requete.value(1).toString());
        (requete.value(2).toString() == QLatin1String("C") ? type.Comptes : type.Deductions) << racine;
    }
    return racines;
}

QHash<int, Montant> LireRappels() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT TYPE_RESULTAT_ID, MONTANT FROM RAPPELS_RESULTATS"
                                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                              {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    QHash<int, Montant> rappels;
    while (TdmModeleModule::Suivant(requete)) {
        const int type = requete.value(0).toInt();
        if (!rappels.contains(type))
            rappels.insert(type, Montant::depuisSql(requete.value(1)));
    }
    return rappels;
}

// Debit minus credit of the establishment's accounts under the prefixes, over the year's entries: every
// line, less those of the opening entries (the previous year's balances) and, in mode RG3, of this
// application's closing entries. The lines left out are read from their few entries, so that the many
// lines of the year are summed on their account alone.
TSoldes LireSoldes(const QStringList& prefixes, bool sansCloture) {
    if (prefixes.isEmpty())
        return {};
    TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}};
    QStringList termes;
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const QString marque = QStringLiteral(":RACINE_%1").arg(i);
        parametres.insert(marque, prefixes.at(i) + QLatin1Char('%'));
        termes << QStringLiteral("UPPER(CCG.NUMERO) LIKE %1").arg(marque);
    }
    const QString comptes = QStringLiteral(" AND (") + termes.join(QStringLiteral(" OR ")) + u')';
    // The sign of the sums comes last: 1 for the lines of the year, -1 for those left out.
    const QString colonnes = QStringLiteral("SELECT CCG.COMPTE_CG_ID, CCG.NUMERO,"
                                            " CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
                                            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)), %1");
    const QString groupe = QStringLiteral(" GROUP BY CCG.COMPTE_CG_ID, CCG.NUMERO");
    parametres.insert(QStringLiteral(":OUVERTURE"), QStringLiteral("BE"));
    parametres.insert(QStringLiteral(":CLOTURE"), sansCloture ? QStringLiteral("VZ") : QStringLiteral("BE"));

    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // Both readings in one round trip. An entry's lines are on its own establishment's accounts.
    TdmModeleModule::Executer(
        requete,
        colonnes.arg(1) +
            QStringLiteral(" FROM COMPTES_CG CCG"
                           " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                           " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
            comptes + groupe + QStringLiteral(" UNION ALL ") + colonnes.arg(-1) +
            QStringLiteral(" FROM ECRITURES ECR"
                           " JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
                           " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID"
                           " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                           " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                           " AND ECR.ORIGINE IN (:OUVERTURE, :CLOTURE)") +
            comptes + groupe,
        parametres);
    QHash<int, TSoldeCompte> parCompte;
    while (TdmModeleModule::Suivant(requete)) {
        TSoldeCompte& compte = parCompte[requete.value(0).toInt()];
        compte.Numero = requete.value(1).toString().toUpper();
        compte.DebitMoinsCredit +=
            (Montant::depuisSql(requete.value(2)) - Montant::depuisSql(requete.value(3))) *
            requete.value(4).toInt();
    }

    TSoldes soldes(parCompte.cbegin(), parCompte.cend());
    std::sort(soldes.begin(), soldes.end(),
              [](const TSoldeCompte& a, const TSoldeCompte& b) { return a.Numero < b.Numero; });
    return soldes;
}

} // namespace

void TdmCompteResultat::CalculerLignes() {
    m_lignes.clear();
    m_familles.clear();
    m_totauxPages.clear();
    const bool calculN = m_mode != TModeSolde::RG2;
    const QHash<int, TRacinesType> racines = LireRacines();
    const TSoldes soldes = calculN ? LireSoldes(Prefixes(racines), m_mode == TModeSolde::RG3) : TSoldes();
    const QHash<int, Montant> rappels = LireRappels();

    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    const QString selection = QStringLiteral(
        "SELECT '%1', FAM.LIBELLE, TYP.LIBELLE, STYP.LIBELLE, TYP.TYPE_RESULTAT_ID, STYP.TYPE_RESULTAT_ID,"
        " FAM.ORDRE, TYP.ORDRE, FAM.FAMILLE_RESULTAT_ID, STYP.ORDRE, STYP.CAF, TYP.CAF"
        " FROM FAMILLES_RESULTATS FAM"
        " JOIN TYPES_RESULTATS TYP ON TYP.FAMILLE_RESULTAT_ID = FAM.FAMILLE_RESULTAT_ID"
        " AND TYP.TYP_TYPE_RESULTAT_ID IS NULL"
        " LEFT JOIN TYPES_RESULTATS STYP ON STYP.TYP_TYPE_RESULTAT_ID = TYP.TYPE_RESULTAT_ID"
        " WHERE FAM.%2 = 'O'");
    TdmModeleModule::Executer(requete, selection.arg(QStringLiteral("1"), QStringLiteral("CHARGES")) +
                                           QStringLiteral(" UNION ALL ") +
                                           selection.arg(QStringLiteral("2"), QStringLiteral("PRODUITS")) +
                                           QStringLiteral(" ORDER BY 1, 7, 8, 10, 9, 5, 6"));

    Montant chargesN, chargesN1, produitsN, produitsN1, plus, moins;
    int typePrecedent = 0;
    QString pagePrecedente;
    while (TdmModeleModule::Suivant(requete)) {
        TDonneesReportCptRes ligne;
        ligne.Sens = requete.value(0).toString();
        ligne.LibelleFamille = SansBlancsFinaux(requete.value(1).toString());
        ligne.LibelleType = SansBlancsFinaux(requete.value(2).toString());
        ligne.TypeResultatId = requete.value(4).toInt();
        ligne.FamilleResultatId = requete.value(8).toInt();
        const bool charges = ligne.Sens == PageCharges;
        // The CAF code says how the line's previous-year amounts enter the previous year's capacity.
        QString caf;
        if (ligne.TypeResultatId != typePrecedent || ligne.Sens != pagePrecedente) {
            const TRacinesType racinesType = racines.value(ligne.TypeResultatId);
            if (calculN) {
                ligne.Montant = MontantType(soldes, racinesType, charges);
                ligne.AvecComptes = !racinesType.Comptes.isEmpty();
            }
            ligne.Rappel = rappels.value(ligne.TypeResultatId);
            if (!requete.isNull(11))
                caf = requete.value(11).toString().trimmed();
        }
        if (!requete.isNull(5)) {
            ligne.SousTypeResultatId = requete.value(5).toInt();
            ligne.LibelleSousType = SansBlancsFinaux(requete.value(3).toString());
            if (!requete.isNull(10))
                caf = requete.value(10).toString().trimmed();
            if (calculN)
                ligne.MontantSousType = MontantType(soldes, racines.value(ligne.SousTypeResultatId), charges);
            ligne.RappelSousType = rappels.value(ligne.SousTypeResultatId);
        }
        typePrecedent = ligne.TypeResultatId;
        pagePrecedente = ligne.Sens;

        const Montant n = ligne.Montant + ligne.MontantSousType;
        const Montant n1 = ligne.Rappel + ligne.RappelSousType;
        (charges ? chargesN : produitsN) += n;
        (charges ? chargesN1 : produitsN1) += n1;
        if (caf == QLatin1String("P"))
            plus += n1;
        else if (caf == QLatin1String("M"))
            moins += n1;

        // The totals of what the lines display, by family in the order of the page.
        const QPair<QString, int> cle{ligne.Sens, ligne.FamilleResultatId};
        if (!m_familles.contains(cle)) {
            int rang = 0;
            for (auto it = m_familles.cbegin(); it != m_familles.cend(); ++it)
                rang += it.key().first == ligne.Sens;
            m_familles[cle].Rang = rang;
        }
        for (TTotaux* totaux : {&m_familles[cle].Totaux, &m_totauxPages[ligne.Sens]}) {
            totaux->Ajouter(ligne.Montant, ligne.Rappel);
            totaux->Ajouter(ligne.MontantSousType, ligne.RappelSousType);
        }
        m_lignes << ligne;
    }

    m_resultatN = produitsN - chargesN;
    m_resultatN1 = produitsN1 - chargesN1;
    Montant resultatBudgetaire;
    m_cafN = CalculerCAFBudgetaire(resultatBudgetaire);
    m_cafN1 = m_resultatN1 + plus - moins;
    LierPipeline();
}

void TdmCompteResultat::AjouterLigneCAF() {
    TDonneesReportCptRes caf;
    caf.LibelleType = QStringLiteral("CAF");
    caf.TypeResultatId = TypeCaf;
    caf.Montant = m_cafN;
    caf.AvecComptes = true;
    m_lignes << caf;
}
