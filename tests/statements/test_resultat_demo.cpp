#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmCompteResultat.h"
#include "UdmEtatMenus.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace Qt::StringLiterals;

namespace {

using UdmCompteResultat::TModeSolde;

// The demo year on the installation's layout.
class ResultatDemo : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    // The session establishment, with its imported budget database when it has one.
    void Entrer(const char* etab) {
        f.Entrer(QString::fromLatin1(etab));
        if (EtablissementCourant->ComptaBud == u'N') {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
    }

    // Debit minus credit of the establishment's accounts of the class over the year's entries: the
    // opening entries apart, and in mode RG3 the closing entries of this application too.
    Montant Solde(const QString& etab, char classe, TModeSolde mode) {
        const QString exclues = mode == TModeSolde::RG3 ? u"('BE', 'VZ')"_s : u"('BE')"_s;
        return Montant::depuisSql(f.Valeur(
            QStringLiteral("SELECT COALESCE(SUM(L.DEBIT), 0) - COALESCE(SUM(L.CREDIT), 0)"
                           " FROM LIGNES_ECRITURES L JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
                           " JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                           " WHERE C.ETABLISSEMENT_ID = :E AND C.NUMERO LIKE :CLASSE"
                           " AND (E.ORIGINE IS NULL OR E.ORIGINE NOT IN %1)")
                .arg(exclues),
            {{u"E"_s, etab}, {u"CLASSE"_s, QString(QLatin1Char(classe)) + u'%'}}));
    }
    static std::string Affiche(const Montant& montant) {
        return montant.estNul() ? std::string() : FormaterMontant(montant).toStdString();
    }

    FixtureComptable f;
    EnregistreurMessages messages;
};

// On every establishment, computed before the closing (RG1) and as this application's closing leaves it
// (RG3): the total of the charges is the balance of class 6, that of the products the balance of class
// 7, each account counted once, and the result their difference.
TEST_F(ResultatDemo, LesTotauxSontLesSoldesDesClasses6Et7) {
    for (const char* id : {"0690001A", "0690002B", "0690003C", "0690004D"}) {
        const QString etab = QString::fromLatin1(id);
        Entrer(id);
        for (const TModeSolde mode : {TModeSolde::RG1, TModeSolde::RG3}) {
            EtablissementCourant->Ordanel.SetSolde67(mode == TModeSolde::RG3);
            EtablissementCourant->Ordanel.SetSoldeManuel(false);
            TdmCompteResultat resultat;
            ASSERT_TRUE(resultat.Initialiser(false));
            const Montant charges = Solde(etab, '6', mode);
            const Montant produits = -Solde(etab, '7', mode);
            const std::string contexte = std::string(id) + (mode == TModeSolde::RG1 ? " RG1" : " RG3");
            EXPECT_EQ(resultat.ResultatN(), produits - charges) << contexte;
            QStringList totaux;
            for (const LigneLue& ligne : LignesDocument(resultat.pprDocument.generer()))
                if (ligne.Montre(u"pplTotalPageN"_s))
                    totaux << ligne.Texte(u"pplTotalPageN"_s);
            ASSERT_EQ(totaux.size(), 2) << contexte;
            EXPECT_EQ(totaux.at(0).toStdString(), Affiche(charges)) << contexte;
            EXPECT_EQ(totaux.at(1).toStdString(), Affiche(produits)) << contexte;
        }
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The three seeded year-end accounts open the menu for ADMIN, each in its balance mode, which the menu's
// refresh keeps (the ledger agrees with it); "Compte de résultat..." is enabled on each.
TEST_F(ResultatDemo, LesMenusSOuvrentDansLesTroisModes) {
    const struct {
        const char* etab;
        TModeSolde mode;
        bool bilan; // classes 6 and 7 balanced
    } cas[] = {{"0690004D", TModeSolde::RG3, true},
               {"0690003C", TModeSolde::RG1, false},
               {"0690001A", TModeSolde::RG2, true}};
    for (const auto& c : cas) {
        Entrer(c.etab);
        ASSERT_TRUE(dmMain->VerifierUtilisateur(u"ADMIN"_s, u"admin2016"_s));
        UtilisateurCourant->ChargerDroits();
        QObject liste;
        CreerActionsMain(&liste);
        EXPECT_TRUE(TEtatMenus(&liste).Actualiser(false)) << c.etab;
        EXPECT_TRUE(EtablissementCourant->Ordanel.Controle()) << c.etab;
        for (const auto& [action, actif] : {std::pair{"ActionResultat", true}, {"ActionBilan", c.bilan}})
            EXPECT_EQ(liste.findChild<QAction*>(QString::fromLatin1(action))->isEnabled(), actif)
                << c.etab << " " << action;
        TdmCompteResultat resultat;
        ASSERT_TRUE(resultat.Initialiser(false));
        EXPECT_EQ(resultat.ModeSolde(), c.mode) << c.etab;
        EXPECT_FALSE(resultat.PieceEditee(EtablissementCourant->Ordanel.Id(), u"6"_s)) << c.etab;
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Of the annex budget and the college, one ends its year in surplus and the other in deficit. A surplus
// and a capacity print on the charges page, a deficit and an insufficiency on the products page, each as a
// positive amount on the page its own sign chooses.
TEST_F(ResultatDemo, UnDeficitEtUnExcedent) {
    QList<bool> deficits;
    for (const char* id : {"0690004D", "0690003C"}) {
        Entrer(id);
        TdmCompteResultat resultat;
        ASSERT_TRUE(resultat.Initialiser(false));
        deficits << (resultat.ResultatN() < Montant());
        const QList<LigneLue> lignes = LignesDocument(resultat.pprDocument.generer());
        for (const auto& [element, montant] :
             {std::pair{u"pplResultatN"_s, resultat.ResultatN()}, std::pair{u"pplCafN"_s, resultat.CafN()}}) {
            QStringList parPage;
            for (const LigneLue& ligne : lignes)
                if (ligne.Montre(element))
                    parPage << ligne.Texte(element);
            const QString affiche = FormaterMontant(montant.valeurAbsolue());
            EXPECT_EQ(parPage.join(u'|').toStdString(),
                      (montant < Montant() ? u"|"_s + affiche : affiche + u'|').toStdString())
                << id << " " << element.toStdString();
        }
    }
    EXPECT_TRUE(deficits.contains(true) && deficits.contains(false));
}

} // namespace
