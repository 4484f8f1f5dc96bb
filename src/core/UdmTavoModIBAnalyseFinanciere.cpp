#include "UdmTavoModIB.h"

#include "UdmTavoModIBSql.h"

#include <algorithm>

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

const QString CodeFdrc1 = QStringLiteral("FDRC1");
const QString CodeFdrc2 = QStringLiteral("FDRC2");
const QString CodeBfdr1 = QStringLiteral("BFDR1");
const QString CodeBfdr2 = QStringLiteral("BFDR2");
const QString CodeTrsrv = QStringLiteral("TRSRV");

// The codes of each figure: a figure asked alone reads only its own accounts.
const TCodesCompte CodesFdr{{CodeFdrc1, CodeFdrc2}, {}};
const TCodesCompte CodesBfdr{{CodeBfdr1, CodeBfdr2}, {}};
const TCodesCompte CodesTresorerie{{}, {CodeTrsrv}};

// "(...) alias": COMPTE_CG_ID, the DEBIT and CREDIT sums of each account that has lines in the year
// (every entry), or in the opening entries for "N1", to join on the establishment's accounts CCG. The year's
// lines are summed as a derived table joined to the accounts afterwards: the server then sums each account of
// the establishment by itself on the account index, which covers the lines, without the temporary table
// and the sort of a join grouped by account (about 60 % of the time). The opening entries are a few
// entries of the establishment: read from them, their lines are found at once instead of every line of
// the year being tested for its entry's origin.
QString SommesParCompte(const QString& variante, const QString& alias, TParametresSql& parametres) {
    const TFiltreOrigine origine = TFiltreOrigine::Variante(variante);
    QString sql =
        QStringLiteral("(SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT");
    if (origine.Filtre()) {
        sql += QStringLiteral(
            " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
            " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = :ORIGINE");
        parametres.insert(QStringLiteral(":ORIGINE"), origine.Origine());
    } else {
        sql += QStringLiteral(" FROM LIGNES_ECRITURES LEC");
    }
    return sql + QStringLiteral(" GROUP BY LEC.COMPTE_CG_ID) ") + alias;
}

// A kind of code: its letter, the table that gives it to reference accounts and its column.
struct TGenreCode {
    QString Genre;
    QString Table;
    QString Colonne;
    QList<QString> TCodesCompte::*Codes;
};

const TGenreCode GenresCodes[] = {
    {QStringLiteral("A"), QStringLiteral("AUTORISE_COMPTE"), QStringLiteral("AUTORISATION_ID"),
     &TCodesCompte::Autorisations},
    {QStringLiteral("F"), QStringLiteral("FONCTION_COMPTE"), QStringLiteral("FONCTION_ID"),
     &TCodesCompte::Fonctions},
};

// The establishment's accounts that carry some of `codes`, one row per code (account, kind 'A' or 'F',
// code); empty without codes.
QString TexteCodesComptes(const TCodesCompte& codes, TParametresSql& parametres) {
    QStringList parties;
    for (const TGenreCode& genre : GenresCodes) {
        if ((codes.*genre.Codes).isEmpty())
            continue;
        parties
            << QStringLiteral(
                   "SELECT CCG.COMPTE_CG_ID, '%1' AS GENRE, COD.%2 AS CODE FROM COMPTES_CG CCG"
                   " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                   " JOIN %3 COD ON COD.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID AND COD.%2 IN (%4)"
                   " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
                   .arg(genre.Genre, genre.Colonne, genre.Table,
                        ListeSql(genre.Genre, codes.*genre.Codes, parametres));
    }
    return parties.join(QStringLiteral(" UNION ALL "));
}

// The codes of `codes` that the account CCG carries, as joins on the tables of the codes by their keys:
// one column per code, the code or NULL, each kind's codes in their order (a join per code costs the
// server less than a subquery per account).
struct TJointuresCodes {
    QString Colonnes; // ", A0.AUTORISATION_ID, ..."
    QString Jointures;
    QList<std::pair<const TGenreCode*, QString>> Codes; // of each column
};

TJointuresCodes JointuresCodes(const TCodesCompte& codes, TParametresSql& parametres) {
    TJointuresCodes jointures;
    if (codes.Autorisations.isEmpty() && codes.Fonctions.isEmpty())
        return jointures;
    // The codes of an account whose reference account is not in the plan do not count.
    jointures.Jointures = QStringLiteral(
        " LEFT JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID");
    for (const TGenreCode& genre : GenresCodes) {
        const QList<QString>& valeurs = codes.*genre.Codes;
        for (qsizetype i = 0; i < valeurs.size(); ++i) {
            const QString alias = genre.Genre + QString::number(i);
            parametres.insert(QLatin1Char(':') + alias, valeurs.at(i));
            jointures.Colonnes += QStringLiteral(", %1.%2").arg(alias, genre.Colonne);
            jointures.Jointures +=
                QStringLiteral(" LEFT JOIN %1 %2 ON %2.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                               " AND %2.%3 = :%2")
                    .arg(genre.Table, alias, genre.Colonne);
            jointures.Codes.append({&genre, valeurs.at(i)});
        }
    }
    return jointures;
}

// The code of the current row (kind in column 1, code in column 2) added to the account's codes.
void AjouterCode(TCodesCompte& compte, const QSqlQuery& requete) {
    (requete.value(1).toString() == QLatin1String("A") ? compte.Autorisations : compte.Fonctions)
        << requete.value(2).toString();
}

} // namespace

// ---- Working capital, requirement and treasury --------------------------------------------------------

TCodesCompte TFiguresFondsDeRoulement::Codes() {
    return {{CodeFdrc1, CodeFdrc2, CodeBfdr1, CodeBfdr2}, {CodeTrsrv}};
}

void TFiguresFondsDeRoulement::Ajouter(const TCodesCompte& codes, const Montant& debit,
                                       const Montant& credit) {
    const Montant solde = debit - credit;
    const Montant zero;
    for (const QString& code : codes.Autorisations) {
        if (code == CodeFdrc1)
            m_fdr -= solde;
        else if (code == CodeFdrc2)
            m_fdr += solde;
        else if (code == CodeBfdr1)
            m_bfdr += std::max(solde, zero);
        else if (code == CodeBfdr2)
            m_bfdr -= std::max(-solde, zero);
    }
    if (codes.Fonctions.contains(CodeTrsrv))
        m_tresorerie += solde;
}

TSommesExercices TdmTavoModIB::SommesComptesExercices(const TCodesCompte& codes) {
    TParametresSql parametres = ParametresEtablissement();
    // The codes come beside the sums: looked up for the accounts that have lines only, they cost less than
    // a round trip of their own.
    const TJointuresCodes jointuresCodes = JointuresCodes(codes, parametres);
    const QString sql =
        QStringLiteral("SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, N.COMPTE_CG_ID, N.DEBIT, N.CREDIT,"
                       " N1.COMPTE_CG_ID, N1.DEBIT, N1.CREDIT") +
        jointuresCodes.Colonnes + QStringLiteral(" FROM COMPTES_CG CCG LEFT JOIN ") +
        SommesParCompte(QStringLiteral("N"), QStringLiteral("N"), parametres) +
        QStringLiteral(" ON N.COMPTE_CG_ID = CCG.COMPTE_CG_ID LEFT JOIN ") +
        SommesParCompte(QStringLiteral("N1"), QStringLiteral("N1"), parametres) +
        QStringLiteral(" ON N1.COMPTE_CG_ID = CCG.COMPTE_CG_ID") + jointuresCodes.Jointures +
        QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND (N.COMPTE_CG_ID IS NOT NULL OR N1.COMPTE_CG_ID IS NOT NULL)");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, parametres);
    TSommesExercices sommes;
    constexpr int PremiereColonneCodes = 8;
    while (TdmModeleModule::Suivant(requete)) {
        const int compte = requete.value(0).toInt();
        const QString numero = requete.value(1).toString();
        if (!requete.isNull(2))
            sommes.N.push_back({compte, numero, MontantColonne(requete, 3), MontantColonne(requete, 4)});
        if (!requete.isNull(5))
            sommes.N1.push_back({compte, numero, MontantColonne(requete, 6), MontantColonne(requete, 7)});
        for (qsizetype i = 0; i < jointuresCodes.Codes.size(); ++i) {
            if (requete.isNull(PremiereColonneCodes + static_cast<int>(i)))
                continue;
            const auto& [genre, code] = jointuresCodes.Codes.at(i);
            (sommes.Codes[compte].*genre->Codes) << code;
        }
    }
    return sommes;
}

QHash<int, TCodesCompte> TdmTavoModIB::CodesComptes(const TCodesCompte& codes) {
    TParametresSql parametres = ParametresEtablissement();
    QHash<int, TCodesCompte> parCompte;
    const QString sql = TexteCodesComptes(codes, parametres);
    if (sql.isEmpty())
        return parCompte;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, parametres);
    while (TdmModeleModule::Suivant(requete))
        AjouterCode(parCompte[requete.value(0).toInt()], requete);
    return parCompte;
}

TFiguresFondsDeRoulement TdmTavoModIB::FiguresFondsDeRoulement(const std::vector<TSommesCompte>& comptes,
                                                               const QHash<int, TCodesCompte>& codes) {
    TFiguresFondsDeRoulement figures;
    for (const TSommesCompte& compte : comptes) {
        const auto trouve = codes.constFind(compte.CompteCgId);
        if (trouve != codes.cend())
            figures.Ajouter(*trouve, compte.Debit, compte.Credit);
    }
    return figures;
}

TFiguresFondsDeRoulement TdmTavoModIB::FiguresFondsDeRoulement(const QString& variante,
                                                               const TCodesCompte& codes) {
    // One round trip: each code of each account that carries some, beside the account's sums.
    TParametresSql parametres = ParametresEtablissement();
    TFiguresFondsDeRoulement figures;
    const QString codesComptes = TexteCodesComptes(codes, parametres);
    if (codesComptes.isEmpty())
        return figures;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CCG.COMPTE_CG_ID, CCG.GENRE, CCG.CODE, SOM.DEBIT, SOM.CREDIT"
                       " FROM (") +
            codesComptes + QStringLiteral(") CCG JOIN ") +
            SommesParCompte(variante, QStringLiteral("SOM"), parametres) +
            QStringLiteral(" ON SOM.COMPTE_CG_ID = CCG.COMPTE_CG_ID"),
        parametres);
    // An account's rows follow each other only by chance: its codes are gathered first.
    QHash<int, std::pair<TCodesCompte, TSommesCompte>> comptes;
    while (TdmModeleModule::Suivant(requete)) {
        auto& [codesCompte, sommes] = comptes[requete.value(0).toInt()];
        AjouterCode(codesCompte, requete);
        sommes.Debit = MontantColonne(requete, 3);
        sommes.Credit = MontantColonne(requete, 4);
    }
    for (const auto& [codesCompte, sommes] : std::as_const(comptes))
        figures.Ajouter(codesCompte, sommes.Debit, sommes.Credit);
    return figures;
}

Montant TdmTavoModIB::CalculerFDR(const QString& variante) {
    return FiguresFondsDeRoulement(variante, CodesFdr).Fdr();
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
    return FiguresFondsDeRoulement(variante, CodesBfdr).Bfdr();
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
    return FiguresFondsDeRoulement(variante, CodesTresorerie).Tresorerie(base);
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
