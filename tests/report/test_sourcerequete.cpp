#include <Rapport.h>

#include <TestDatabase.h>

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const TMetriquesFixes metriques(mm(2), mm(5));

// A report fed by a query over the yearly database (latin1): the documents list, one line per piece,
// with an amount computed by the server as DECIMAL and summed by the report.
class SourceRequete : public TestAvecBase {
protected:
    void TearDown() override { TestDatabase::fermer(u"source_requete"_s); }
};

// A row the driver cannot fetch (a value longer than the column the server announced) raises, instead of
// handing the report the rows before it as the whole result.
TEST_F(SourceRequete, UneLigneIllisibleLeveAuLieuDeTerminerLesEnregistrements) {
    QSqlQuery requete(TestDatabase::session(u"source_requete"_s));
    ASSERT_TRUE(requete.prepare(u"SELECT CONCAT(:T, '|', :T) AS TEXTE"_s));
    requete.bindValue(u":T"_s, u"une valeur plus longue que la colonne annoncée"_s);
    ASSERT_TRUE(requete.exec()) << requete.lastError().text().toStdString();
    EXPECT_THROW(TSourceRequete{requete}, ELectureSource);
}

TEST_F(SourceRequete, UnRapportNourriParUneRequeteGardeAccentsEtMontantsExacts) {
    QSqlDatabase base = TestDatabase::session(u"source_requete"_s);
    QSqlQuery requete(base);
    requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(requete.prepare(u"SELECT PIECE_TAVO_ID, NUMERO, LIBELLE, "
                                "CAST(PIECE_TAVO_ID / 10 AS DECIMAL(19,5)) AS MONTANT "
                                "FROM PIECES_TAVO WHERE PIECE_TAVO_ID >= :PREMIER ORDER BY PIECE_TAVO_ID"_s));
    requete.bindValue(u":PREMIER"_s, 3);
    ASSERT_TRUE(requete.exec()) << requete.lastError().text().toStdString();
    auto source = std::make_shared<TSourceRequete>(requete);
    ASSERT_GT(source->nombreEnregistrements(), 20);

    TRapport rapport;
    rapport.definirSource(source);
    rapport.detail().hauteur = mm(5);
    rapport.detail().ajouter<TTexteDonnee>(u"ppDBNumero"_s, 0, 0, mm(10),
                                           u"numero"_s); // names are case-blind
    rapport.detail().ajouter<TTexteDonnee>(u"ppDBLibelle"_s, mm(20), 0, mm(150), u"LIBELLE"_s);
    auto* montant =
        rapport.detail().ajouter<TTexteDonnee>(u"ppDBMontant"_s, mm(180), 0, mm(30), u"MONTANT"_s);
    montant->montant = true;
    auto* total = rapport.sommaire().ajouter<TVariable>(u"ppTotal"_s, mm(180), 0, mm(30),
                                                        TVariable::Calcul::Somme, u"MONTANT"_s);
    total->montant = true;
    const TDocumentRapport document = rapport.generer(metriques);

    QStringList libelles;
    QStringList montants;
    for (const TPageRapport& page : document.pages) {
        for (const TItemPlace* item : page.itemsNommes(u"ppDBLibelle"_s))
            libelles.append(item->texte);
        for (const TItemPlace* item : page.itemsNommes(u"ppDBMontant"_s))
            montants.append(item->texte);
    }
    EXPECT_TRUE(libelles.contains(u"Développement des charges"_s)) << libelles.join(u'|').toStdString();
    EXPECT_TRUE(libelles.contains(u"Procès-verbal de caisse et de portefeuille"_s));
    EXPECT_TRUE(libelles.contains(u"Eléments d'analyse financière"_s));
    EXPECT_EQ(montants.value(0), u"0.30"_s);

    // Tenths added one by one by the report equal the server's own decimal sum, to the last digit.
    QSqlQuery somme(base);
    somme.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(somme.exec(u"SELECT CAST(SUM(PIECE_TAVO_ID / 10) AS DECIMAL(19,5)) FROM PIECES_TAVO "
                           "WHERE PIECE_TAVO_ID >= 3"_s));
    ASSERT_TRUE(somme.next());
    const Montant attendu = Montant::depuisSql(somme.value(0));
    EXPECT_FALSE(attendu.estNul());
    EXPECT_EQ(total->somme(), attendu);
    EXPECT_EQ(document.pages.back().premierItem(u"ppTotal"_s)->texte, attendu.versTexte(2));
    EXPECT_FALSE(source->valeur(0, u"INCONNU"_s).isValid());
    EXPECT_FALSE(source->valeur(source->nombreEnregistrements(), u"NUMERO"_s).isValid());
}

} // namespace
