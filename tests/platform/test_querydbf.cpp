/*
 * Checks TQueryDBF, which runs SQL text over the DBF files of one folder and puts its result in a
 * temporary DBF file in another. Requete sets the table folder and the SQL, Open runs the query,
 * and Table then gives the result. The fixture builds a three-row table and an empty one for each
 * test. Some files are also read back with dbfread, so that the format is judged by an independent
 * reader. A failing query must raise EFichier, leave no result file and keep the source table
 * unchanged.
 */
#include "QueryDBF.h"

#include "support/OutilsExternes.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString T(const char* texte) {
    return QString::fromUtf8(texte);
}

class RequeteDbf : public ::testing::Test {
protected:
    void SetUp() override {
        TStructureDbf structure;
        structure.AjouterDate(QStringLiteral("ANEX"));
        structure.AjouterCaractere(QStringLiteral("VZNCPT"), 10);
        structure.AjouterCaractere(QStringLiteral("LVZNCPT"), 30);
        structure.AjouterNumerique(QStringLiteral("VZVZ1"), 15, 2);
        structure.AjouterNumerique(QStringLiteral("NUMORD"), 4);
        TTableDbf table = TTableDbf::Creer(Etab(QStringLiteral("FVZAC1.DBF")), structure);
        const struct {
            const char* compte;
            const char* libelle;
            const char* montant;
        } lignes[] = {{"4011", "Fournisseurs", "1500.25"},
                      {"2183", "Matériel de bureau", "-12.5"},
                      {"275", "Dépôts et cautionnements", "99.99"}};
        for (const auto& ligne : lignes) {
            // NUMORD is left unset in each row, so it reads back as null until a query fills it.
            TEnregistrementDbf& enregistrement = table.Ajouter();
            enregistrement.Fixer(QStringLiteral("ANEX"), QDate(2016, 1, 1));
            enregistrement.Fixer(QStringLiteral("VZNCPT"), T(ligne.compte));
            enregistrement.Fixer(QStringLiteral("LVZNCPT"), T(ligne.libelle));
            enregistrement.Fixer(QStringLiteral("VZVZ1"), Montant::depuisTexte(T(ligne.montant)).value());
        }
        table.Enregistrer();
        // Same columns but no rows, for counting an empty table.
        TTableDbf::Creer(Etab(QStringLiteral("FVZAC2.DBF")), structure).Enregistrer();
    }

    QString Etab(const QString& nom) const { return m_etab.filePath(nom); }
    QStringList FichiersDeTravail() const { return ContenuDossier(m_travail.path()); }

    // Returns the query unopened, so that a test can set parameters first or expect Open to fail.
    std::unique_ptr<TQueryDBF> Requete(const QString& sql) const {
        auto requete = std::make_unique<TQueryDBF>(m_travail.path());
        requete->SetTablePath(m_etab.path());
        requete->SetSQL(sql);
        return requete;
    }

    qint64 Compter(const QString& sql) const {
        const auto requete = Requete(sql);
        requete->Open();
        const TTableDbf& resultat = requete->Table();
        EXPECT_EQ(resultat.NombreEnregistrements(), 1);
        // The name given to the COUNT(*) column is not assumed: it is looked up from position 0.
        // front() relies on the single row checked above.
        return resultat.Enregistrements().front().EnEntier(resultat.Structure().Champ(0).Nom);
    }

    QTemporaryDir m_etab;
    QTemporaryDir m_travail;
};

TEST_F(RequeteDbf, CompteLesEnregistrementsQuelleQueSoitLaCasseDuNom) {
    // The spellings vary the case of the file name, its quoting and the white space, while the
    // file on disk is FVZAC1.DBF.
    const char* requetes[] = {
        " SELECT COUNT(*) FROM FVZAC1.dbf",  " SELECT COUNT(*) FROM FVZAC1.DBF",
        "select count(*) from fvzac1.Dbf",   "SELECT COUNT(*) FROM \"FVZAC1.dbf\"",
        "SELECT COUNT(*) FROM 'fvzac1.dbf'", "SELECT\n\tCOUNT(*)\nFROM\nFVZAC1.dbf",
    };
    for (const char* sql : requetes)
        EXPECT_EQ(Compter(T(sql)), 3) << sql;
    // Counting an empty table still gives one row, holding 0.
    EXPECT_EQ(Compter(QStringLiteral(" SELECT COUNT(*) FROM FVZAC2.dbf")), 0);
}

TEST_F(RequeteDbf, UnSeulFichierResultatDansLeDossierDeTravail) {
    const QRegularExpression nomTemporaire(QStringLiteral("^\\d+_\\d+\\.tmp$"));
    {
        const auto requete = Requete(QStringLiteral(" SELECT COUNT(*) FROM FVZAC1.dbf"));
        requete->Open();
        const QStringList premier = FichiersDeTravail();
        ASSERT_EQ(premier.size(), 1);
        EXPECT_TRUE(nomTemporaire.match(premier.first()).hasMatch()) << premier.first().toStdString();

        // Reopening must write a new file and remove the first: the folder still holds one file,
        // under another name.
        requete->Open();
        const QStringList second = FichiersDeTravail();
        ASSERT_EQ(second.size(), 1);
        EXPECT_NE(second, premier);
        EXPECT_EQ(
            requete->Table().Enregistrements().front().EnEntier(requete->Table().Structure().Champ(0).Nom),
            3);
    }
    // The query was destroyed with its scope and must take its result file with it.
    EXPECT_TRUE(FichiersDeTravail().isEmpty());
}

TEST_F(RequeteDbf, SelectionAvecParametreRelueParDbfread) {
    // The colon inside the quoted text must not be taken for a parameter, so Params holds SEUIL
    // alone. That second condition is true for the three rows and filters nothing.
    const auto requete = Requete(QStringLiteral("SELECT VZNCPT, LVZNCPT, VZVZ1 FROM FVZAC1.dbf "
                                                "WHERE VZVZ1 > :SEUIL AND LVZNCPT <> ':PAS_UN_PARAMETRE' "
                                                "ORDER BY VZNCPT"));
    ASSERT_EQ(requete->Params().size(), 1);
    // ParamByName ignores case and returns a reference, so the assignment sets the parameter's
    // value.
    requete->ParamByName(QStringLiteral("seuil")) = 50;
    // Changing the SQL must keep the value already given to a parameter that remains in it.
    requete->SetSQL(requete->SQL() + QStringLiteral(" LIMIT 5"));
    EXPECT_EQ(requete->ParamByName(QStringLiteral("SEUIL")).toInt(), 50);
    EXPECT_THROW(requete->ParamByName(QStringLiteral("ABSENT")), EFichier);
    requete->Open();

    const TTableDbf& resultat = requete->Table();
    // Two of the three amounts exceed 50, and account 275 sorts before 4011, which puts 99.99
    // ahead of 1500.25.
    ASSERT_EQ(resultat.NombreEnregistrements(), 2);
    const TEnregistrementDbf& premier = resultat.Enregistrements()[0];
    EXPECT_EQ(premier.Texte(QStringLiteral("LVZNCPT")), T("Dépôts et cautionnements"));
    EXPECT_EQ(premier.EnMontant(QStringLiteral("VZVZ1")), Montant::depuisTexte(u"99.99").value());
    EXPECT_EQ(resultat.Enregistrements()[1].EnMontant(QStringLiteral("VZVZ1")),
              Montant::depuisTexte(u"1500.25").value());

    const QJsonObject lu = LireAvecDbfread(resultat.Chemin());
    const QJsonArray champs = lu[u"fields"].toArray();
    ASSERT_EQ(champs.size(), 3);
    // Each field description is an array whose second item is the type: VZVZ1 must stay a numeric
    // column in the result.
    EXPECT_EQ(champs[2].toArray()[1].toString(), QStringLiteral("N"));
    EXPECT_EQ(lu[u"records"].toArray()[0].toArray()[1].toString(), T("Dépôts et cautionnements"));
}

TEST_F(RequeteDbf, ModificationEcriteDansLeFichierAvecSesChamps) {
    const QJsonArray champsAvant = LireAvecDbfread(Etab(QStringLiteral("FVZAC1.DBF")))[u"fields"].toArray();
    const auto requete = Requete(QStringLiteral("UPDATE fvzac1.dbf SET NUMORD = 7, LVZNCPT = 'Écart' "
                                                "WHERE VZNCPT <> '4011'"));
    requete->Open();

    // Rewriting the table must leave no working copy beside it and must keep the upper-case file
    // name, although the query says fvzac1.dbf.
    EXPECT_EQ(ContenuDossier(m_etab.path()),
              (QStringList{QStringLiteral("FVZAC1.DBF"), QStringLiteral("FVZAC2.DBF")}));
    const QJsonObject lu = LireAvecDbfread(Etab(QStringLiteral("FVZAC1.DBF")));
    EXPECT_EQ(lu[u"fields"].toArray(), champsAvant);
    // Account 4011 is outside the WHERE clause, so its label is unchanged and its NUMORD stays
    // null.
    const QJsonArray attendu[] = {
        {QStringLiteral("2016-01-01"), QStringLiteral("4011"), QStringLiteral("Fournisseurs"),
         QStringLiteral("1500.25"), QJsonValue()},
        {QStringLiteral("2016-01-01"), QStringLiteral("2183"), T("Écart"), QStringLiteral("-12.50"),
         QStringLiteral("7")},
        {QStringLiteral("2016-01-01"), QStringLiteral("275"), T("Écart"), QStringLiteral("99.99"),
         QStringLiteral("7")},
    };
    const QJsonArray enregistrements = lu[u"records"].toArray();
    ASSERT_EQ(enregistrements.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(enregistrements[i].toArray(), attendu[i]) << i;
    // After an UPDATE, Table holds the whole table, not just the two rows changed.
    EXPECT_EQ(requete->Table().NombreEnregistrements(), 3);
}

struct CasErreur {
    const char* description;
    const char* sql;
    const char* nomme; // text the error message must hold
};

// RequeteDbf already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RequeteDbfEnErreur : public RequeteDbf, public ::testing::WithParamInterface<CasErreur> {};

TEST_P(RequeteDbfEnErreur, ErreurSansResultatNiFichierModifie) {
    // Taken before Open so that the comparison at the end covers the whole file, header included.
    const QByteArray avant = LireOctets(Etab(QStringLiteral("FVZAC1.DBF")));
    const auto requete = Requete(T(GetParam().sql));
    try {
        requete->Open();
        FAIL() << GetParam().description;
    } catch (const EFichier& erreur) {
        EXPECT_TRUE(erreur.Message().contains(T(GetParam().nomme))) << erreur.what();
    }
    EXPECT_FALSE(requete->Active());
    EXPECT_TRUE(FichiersDeTravail().isEmpty());
    EXPECT_EQ(LireOctets(Etab(QStringLiteral("FVZAC1.DBF"))), avant);
}

// Each case pairs a query with text that its message must hold. In the last, only the row at
// -12.50 yields -9223372036854775808, the smallest 64-bit integer, whose absolute value does not
// fit.
INSTANTIATE_TEST_SUITE_P(
    Erreurs, RequeteDbfEnErreur,
    ::testing::Values(CasErreur{"fichier absent", " SELECT COUNT(*) FROM FVZAC31.dbf", "FVZAC31.dbf"},
                      CasErreur{"syntaxe", "SELECT COUNT(* FROM FVZAC1.dbf",
                                "SELECT COUNT(* FROM FVZAC1.dbf"},
                      CasErreur{"dossier dans le nom", "SELECT COUNT(*) FROM ../FVZAC1.dbf", "../FVZAC1.dbf"},
                      CasErreur{"champ inconnu", "UPDATE FVZAC1.dbf SET ABSENT = 1", "ABSENT"},
                      CasErreur{"modification sans fichier", "DELETE FROM rien", "aucun fichier"},
                      // The second row fails: an error, not a result of one row.
                      CasErreur{"ligne impossible à produire",
                                "SELECT ABS(CASE WHEN VZVZ1 < 0 THEN -9223372036854775807 - 1 ELSE 1 END)"
                                " FROM FVZAC1.dbf",
                                "integer overflow"}));

} // namespace
