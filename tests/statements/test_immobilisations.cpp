#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "ChoixEditTableauImmo.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "SaisieTableauImmo.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistTableauImmo.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>
#include <BitBtn.h>

#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;
using TEtatOrdre = FixtureComptable::TEtatOrdre;

const char* const Montants1[] = {"ppDBMontantNet1",  "ppDBAmortNet1", "ppDBDepreNet1",
                                 "ppDBANeutralise1", "ppDBAReel1",    "ppDBResiduelle1"};
const char* const Totaux1[] = {"pplTotMontantNet1",  "pplTotAmortNet1", "pplTotDepreNet1",
                               "pplTotANeutralise1", "pplTotAReel1",    "pplTotResiduelle1"};

// The printed lines of the first table (number, label, six amounts, blank lines included) and its total.
QList<QStringList> PremierTableau(const QList<LigneLue>& lignes) {
    QList<QStringList> tableau;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Montre(u"ppDBCompteRef1"_s)) {
            QStringList cellules{ligne.Texte(u"ppDBCompteRef1"_s).trimmed(),
                                 ligne.Texte(u"ppDBCompteLib1"_s).trimmed()};
            for (const char* nom : Montants1)
                cellules << ligne.Texte(QString::fromLatin1(nom)).trimmed();
            tableau << cellules;
        } else if (ligne.Montre(u"pplTotal1"_s)) {
            QStringList cellules{u"Total"_s};
            for (const char* nom : Totaux1)
                cellules << ligne.Texte(QString::fromLatin1(nom));
            tableau << cellules;
        }
    }
    return tableau;
}

// The printed lines of the second table: number, label and net amount; each family's total with its
// net amount, depreciation and residual value.
QList<QStringList> SecondTableau(const QList<LigneLue>& lignes) {
    QList<QStringList> tableau;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Montre(u"ppDBCompteRef2"_s))
            tableau << QStringList{ligne.Texte(u"ppDBCompteRef2"_s), ligne.Texte(u"ppDBCompteLib2"_s),
                                   ligne.Texte(u"ppDBMontantNet2"_s)};
        else if (ligne.Montre(u"pplTotal2"_s))
            tableau << QStringList{u"Total"_s, ligne.Texte(u"pplTotMontantNet2"_s),
                                   ligne.Texte(u"pplTotDepreNet2"_s), ligne.Texte(u"pplTotResiduelle2"_s)};
    }
    return tableau;
}

class TableauImmobilisations : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    // A demo user (1 ADMIN, full rights; 2 LECTEUR, read-only) with its demo profile on the session's
    // establishment.
    void Utilisateur(int id) {
        const QString courant = EtablissementCourant->Id;
        if (f.Valeur(u"SELECT COUNT(*) FROM ACCEDE WHERE UTILISATEUR_ID = :U AND ETABLISSEMENT_ID = :E"_s,
                     {{u"U"_s, id}, {u"E"_s, courant}})
                .toInt() == 0)
            f.Inserer(u"ACCEDE"_s,
                      {{u"UTILISATEUR_ID"_s, id}, {u"ETABLISSEMENT_ID"_s, courant}, {u"PROFIL_ID"_s, id}});
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }

    // The reference-plan account of that exact number (the piece reads the plan's numbers), created when
    // the demo plan lacks it.
    int Reference(const QString& numero) {
        const QVariant id =
            f.Valeur(u"SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES_PLAN WHERE NUMERO = :N"_s,
                     {{u"N"_s, numero}});
        if (!id.isNull())
            return id.toInt();
        const int nouveau = FixtureComptable::NouvelId();
        f.Inserer(u"COMPTES_REFERENCES_PLAN"_s, {{u"COMPTE_REFERENCE_ID"_s, nouveau},
                                                 {u"NUMERO"_s, numero},
                                                 {u"LIBELLE"_s, u"Compte de référence "_s + numero}});
        return nouveau;
    }
    // A general account of the establishment on the reference number (its own number by default).
    int Compte(const QString& numero, const QString& reference = {}) {
        return f.Compte(etab, numero, Reference(reference.isEmpty() ? numero : reference));
    }
    int Ecriture(const QVariant& origine, std::initializer_list<FixtureComptable::Ligne> lignes) {
        return f.Ecriture(etab, origine, lignes);
    }
    QString Piece10(const QString& etablissement) {
        return f
            .Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                    u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '10'"
                    u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, etablissement}})
            .toString();
    }
    int NombreRepartitions(const QString& etablissement) {
        return f
            .Valeur(u"SELECT COUNT(*) FROM IMMOBILISATIONS WHERE ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, etablissement}})
            .toInt();
    }

    // A year worked out by hand (amounts in euros).
    //   205: opening 400; amortisation 2805 100.
    //   2121 and 2125 (root 212): openings 5 000 and 1 000; amortisation 2812 80 on each (one root); a "D"
    //     item of root 212 gives each 300.
    //   2154 on two general accounts (2154 and 21548): opening 10 000; budget: a mandate of 1 000 and a
    //     revenue order of 150 (a disposal); the entry bringing two advances of 1 500 and 1 000 from 238
    //     counts its 2 500 once; 21548 brings another advance of 600 on its own. Amortisation 28154:
    //     3 500 + 500; a "D" item of root 215 gives 700.
    //     Net 10 000 + 1 000 - 150 + 2 500 + 600 = 13 950; residual 13 950 - 4 000 - 700 = 9 250.
    //   2181: opening 1 200; its "A" item 250 (28181's 999 is not read), neutralised 100, real 150.
    //   231 and 238 (depreciation root 293: 500 + 100): 2 000; 4 000 less the advances 3 100 = 900.
    //   261: 1 500, depreciation 296 300. 274: 800; 275: 600 less a refund of 200 outside the opening
    //     entries; both depreciated by 297 (200).
    void AnneeALaMain() {
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        const Montant _;
        const int c205 = Compte(u"205"_s), c2121 = Compte(u"2121"_s), c2125 = Compte(u"2125"_s);
        const int c2154 = Compte(u"2154"_s), c21548 = Compte(u"21548"_s, u"2154"_s),
                  c2181 = Compte(u"2181"_s);
        const int c231 = Compte(u"231"_s), c238 = Compte(u"238"_s), c261 = Compte(u"261"_s);
        const int c274 = Compte(u"274"_s), c275 = Compte(u"275"_s);
        const int c2805 = Compte(u"2805"_s), c2812 = Compte(u"2812"_s), c28154 = Compte(u"28154"_s);
        const int c28181 = Compte(u"28181"_s), c293 = Compte(u"293"_s), c296 = Compte(u"296"_s);
        const int c297 = Compte(u"297"_s), c890 = Compte(u"890"_s), c404 = Compte(u"404"_s);
        const int c515 = Compte(u"515"_s), c4111 = Compte(u"4111"_s, u"411"_s), c6811 = Compte(u"6811"_s);
        Ecriture(u"BE"_s, {{c205, M("400"), _},
                           {c2121, M("5000"), _},
                           {c2125, M("1000"), _},
                           {c2154, M("10000"), _},
                           {c2181, M("1200"), _},
                           {c231, M("2000"), _},
                           {c238, M("4000"), _},
                           {c261, M("1500"), _},
                           {c274, M("800"), _},
                           {c275, M("600"), _},
                           {c2805, _, M("100")},
                           {c2812, _, M("80")},
                           {c28154, _, M("3500")},
                           {c28181, _, M("999")},
                           {c293, _, M("500")},
                           {c296, _, M("300")},
                           {c297, _, M("200")},
                           {c890, _, M("20821")}});
        Ecriture(u"OD"_s, {{c2154, M("2500"), _}, {c238, _, M("1500")}, {c238, _, M("1000")}});
        Ecriture(u"OD"_s, {{c21548, M("600"), _}, {c238, _, M("600")}});
        Ecriture(u"MD"_s, {{c21548, M("1000"), _}, {c404, _, M("1000")}});
        Ecriture(u"RC"_s, {{c4111, M("150"), _}, {c2154, _, M("150")}});
        Ecriture(u"OD"_s, {{c6811, M("600"), _}, {c28154, _, M("500")}, {c293, _, M("100")}});
        Ecriture(QVariant(), {{c515, M("200"), _}, {c275, _, M("200")}});

        // The budget of 2154: a mandated liquidation of 1 000 and an issued revenue order of 150.
        const int depenses = f.Service(etab, u"Z"_s, u"D"_s);
        const int recettes = f.Service(etab, u"Z"_s, u"R"_s);
        const int imputationDepense = f.Imputation(etab, depenses, u"2154"_s);
        const int imputationRecette = f.Imputation(etab, recettes, u"2154"_s);
        const int mandat = FixtureComptable::NouvelId();
        f.Inserer(u"MANDATS"_s, {{u"MANDAT_ID"_s, mandat},
                                 {u"BORDEREAU_ID"_s, f.Ordre(etab, TEtatOrdre::Emis)[u"BORDEREAU_ID"_s]},
                                 {u"NUMERO"_s, mandat},
                                 {u"MONTANT"_s, u"1000"_s}});
        const int liquidation = FixtureComptable::NouvelId();
        f.Inserer(
            u"LIQUIDATIONS"_s,
            {{u"LIQUIDATION_ID"_s, liquidation}, {u"ETABLISSEMENT_ID"_s, etab}, {u"MANDAT_ID"_s, mandat}});
        f.Inserer(u"LIQUIDATIONS_IMPUTATIONS"_s,
                  {{u"LIQUIDATION_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                   {u"LIQUIDATION_ID"_s, liquidation},
                   {u"IMPUTATION_ID"_s, imputationDepense},
                   {u"MONTANT"_s, u"1000"_s},
                   {u"MONTANT_REIMPUTE"_s, u"0"_s}});
        QVariantMap ordre = f.Ordre(etab, TEtatOrdre::Emis);
        const int ordreId = FixtureComptable::NouvelId();
        ordre[u"ORDRE_RECETTES_ID"_s] = ordreId;
        ordre[u"NUMERO"_s] = ordreId;
        f.Inserer(u"ORDRES_RECETTES"_s, ordre);
        const int saisie = FixtureComptable::NouvelId();
        f.Inserer(u"RECETTES_SAISIES"_s, {{u"RECETTE_SAISIE_ID"_s, saisie},
                                          {u"ETABLISSEMENT_ID"_s, etab},
                                          {u"ORDRE_RECETTES_ID"_s, ordreId},
                                          {u"MONTANT"_s, u"150"_s}});
        f.Inserer(u"RECETTES_IMPUTATIONS"_s, {{u"RECETTE_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                                              {u"RECETTE_SAISIE_ID"_s, saisie},
                                              {u"IMPUTATION_ID"_s, imputationRecette},
                                              {u"MONTANT"_s, u"150"_s},
                                              {u"MONTANT_REIMPUTE"_s, u"0"_s}});
        f.Entrer(etab);
    }

    static TListImmob RepartitionALaMain() {
        return {{u"A"_s, u"2181"_s, M("250")},
                {u"AN"_s, u"2181"_s, M("100")},
                {u"D"_s, u"212"_s, M("300")},
                {u"D"_s, u"215"_s, M("700")}};
    }

    FixtureComptable f;
    QString etab;
    std::unique_ptr<TUser> utilisateur;
};

// The filled table of the hand-worked year, line by line, as printed: eleven lines whose last six are
// blank, the total of the six columns, then each family of the second table with its total (the
// depreciation of a root shared by a family's lines counted once).
TEST_F(TableauImmobilisations, TableauRempliLigneALigne) {
    AnneeALaMain();
    EnregistreurMessages messages;
    TdmAssistTableauImmo module;
    module.Repartition = RepartitionALaMain();
    module.Imprimer(true);
    EXPECT_FALSE(dmMain->EnTransaction());
    const QList<LigneLue> lignes = LignesDocument(module.pprDocument.generer());
    const QString lib = u"Compte de référence "_s;
    QList<QStringList> attendu = {
        {u"205"_s, u"Concessions et droits similaires, logiciels"_s, u"400.00"_s, u"100.00"_s, u"0.00"_s,
         u"0.00"_s, u"100.00"_s, u"300.00"_s},
        {u"2121"_s, lib + u"2121"_s, u"5 000.00"_s, u"80.00"_s, u"300.00"_s, u"0.00"_s, u"80.00"_s,
         u"4 620.00"_s},
        {u"2125"_s, lib + u"2125"_s, u"1 000.00"_s, u"80.00"_s, u"300.00"_s, u"0.00"_s, u"80.00"_s,
         u"620.00"_s},
        {u"2154"_s, u"Matériel industriel"_s, u"13 950.00"_s, u"4 000.00"_s, u"700.00"_s, u"0.00"_s,
         u"4 000.00"_s, u"9 250.00"_s},
        // A label longer than its column ends with an ellipsis.
        {u"2181"_s, u"Installations générales, agencements et aménageme…"_s, u"1 200.00"_s, u"250.00"_s,
         u"0.00"_s, u"100.00"_s, u"150.00"_s, u"950.00"_s},
    };
    for (int blanche = 0; blanche < 6; ++blanche)
        attendu << QStringList(8, QString());
    attendu << QStringList{u"Total"_s,  u"21 550.00"_s, u"4 510.00"_s, u"1 300.00"_s,
                           u"100.00"_s, u"4 410.00"_s,  u"15 740.00"_s};
    EXPECT_EQ(PremierTableau(lignes), attendu);
    EXPECT_EQ(SecondTableau(lignes),
              (QList<QStringList>{
                  {u"231"_s, u"Immobilisations corporelles en cours"_s, u"2 000.00"_s},
                  {u"238"_s, u"Avances et acomptes versés sur commandes d'immo…"_s, u"900.00"_s},
                  {u"Total"_s, u"2 900.00"_s, u"600.00"_s, u"2 300.00"_s},
                  {u"261"_s, u"Titres de participation"_s, u"1 500.00"_s},
                  {u"Total"_s, u"1 500.00"_s, u"300.00"_s, u"1 200.00"_s},
                  {u"274"_s, u"Prêts"_s, u"800.00"_s},
                  {u"275"_s, u"Dépôts et cautionnements versés"_s, u"400.00"_s},
                  {u"Total"_s, u"1 200.00"_s, u"200.00"_s, u"1 000.00"_s},
              }));
    EXPECT_EQ(module.ppmTitre->texte, u"TABLEAU DES IMMOBILISATIONS, AMORTISSEMENTS ET DEPRECIATIONS"_s);
    EXPECT_EQ(module.pplNumPiece->texte, u"10"_s);
    EXPECT_EQ(module.pprDocument.nomDocument, u"VZ-Piece 10"_s);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A family whose lines take their depreciation from two roots adds both; its residual is its net total
// less them.
TEST_F(TableauImmobilisations, TotalDeFamilleADeuxRacinesDeDepreciation) {
    AnneeALaMain();
    const ModificationTemporaire racines(
        u"DELETE FROM DEPRECIATIONS_AMORTISSEMENTS WHERE VALEUR_INITIALE = '27';"
        u" INSERT INTO DEPRECIATIONS_AMORTISSEMENTS VALUES ('274', '', '297'), ('275', '', '2995')"_s,
        u"DELETE FROM DEPRECIATIONS_AMORTISSEMENTS WHERE VALEUR_INITIALE IN ('274', '275');"
        u" INSERT INTO DEPRECIATIONS_AMORTISSEMENTS VALUES ('27', '', '297')"_s);
    const int c2995 = Compte(u"2995"_s);
    const int c890 = Compte(u"8900"_s, u"890"_s);
    Ecriture(u"BE"_s, {{c890, M("50"), Montant()}, {c2995, Montant(), M("50")}});
    TdmAssistTableauImmo module;
    module.Imprimer(true);
    const QList<QStringList> second = SecondTableau(LignesDocument(module.pprDocument.generer()));
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.last(), (QStringList{u"Total"_s, u"1 200.00"_s, u"250.00"_s, u"950.00"_s}));
}

// Eleven lines a page: twelve accounts print eleven on the first page, the twelfth and the total on the
// next, followed by the second table.
TEST_F(TableauImmobilisations, PremierTableauSurDeuxPages) {
    etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, etab);
    const QStringList numeros = {u"205"_s,  u"2121"_s, u"2125"_s, u"2131"_s, u"2135"_s, u"2145"_s,
                                 u"2154"_s, u"2157"_s, u"2161"_s, u"2181"_s, u"2183"_s, u"2184"_s};
    const int c890 = Compte(u"890"_s);
    const int c231 = Compte(u"231"_s);
    for (const QString& numero : numeros)
        Ecriture(u"BE"_s, {{Compte(numero), M("100"), Montant()}, {c890, Montant(), M("100")}});
    Ecriture(u"BE"_s, {{c231, M("70"), Montant()}, {c890, Montant(), M("70")}});
    f.Entrer(etab);
    TdmAssistTableauImmo module;
    module.Imprimer(true);
    const QList<LigneLue> lignes = LignesDocument(module.pprDocument.generer());
    QMap<int, QStringList> comptesParPage;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"ppDBCompteRef1"_s))
            comptesParPage[ligne.Page] << ligne.Texte(u"ppDBCompteRef1"_s);
    EXPECT_EQ(comptesParPage.value(1), numeros.mid(0, 11));
    EXPECT_EQ(comptesParPage.value(2), numeros.mid(11));
    EXPECT_EQ(LigneOu(lignes, u"pplTotal1"_s, u"Total"_s).Page, 2);
    EXPECT_EQ(LigneOu(lignes, u"pplTotMontantNet1"_s, u"1 200.00"_s).Page, 2);
    EXPECT_EQ(LigneOu(lignes, u"ppDBCompteRef2"_s, u"231"_s).Page, 2);
    // Every page carries the header and the column titles.
    for (int page : {1, 2}) {
        EXPECT_EQ(LigneOu(lignes, u"pplNumPage"_s, QString::number(page), page).Page, page);
        EXPECT_EQ(LigneOu(lignes, u"pplAmortissement"_s, u"Amortissement 28"_s, page).Page, page);
    }
}

// The empty form reads no account: eleven blank lines and an empty total, then the three families with
// one line each and empty totals.
TEST_F(TableauImmobilisations, FormulaireVide) {
    f.Entrer(u"0690002B"_s);
    TdmAssistTableauImmo module;
    module.Vide = true;
    module.Imprimer(true);
    const QList<LigneLue> lignes = LignesDocument(module.pprDocument.generer());
    QList<QStringList> premier(11, QStringList(8, QString()));
    premier << QStringList{u"Total"_s, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(PremierTableau(lignes), premier);
    EXPECT_EQ(SecondTableau(lignes), (QList<QStringList>{{u"23"_s, u"Immobilisations en cours"_s, {}},
                                                         {u"Total"_s, {}, {}, {}},
                                                         {u"26"_s, u"Participations et créances ..."_s, {}},
                                                         {u"Total"_s, {}, {}, {}},
                                                         {u"27"_s, u"Autres immobilisations fin ..."_s, {}},
                                                         {u"Total"_s, {}, {}, {}}}));
    for (const auto& [nom, texte] :
         {std::pair{"pplNumCompte", "Numéro du"},
          {"pplNumCompte2", "compte"},
          {"pplIntitule", "Intitulé du compte"},
          {"pplMontantNet", "Montant net"},
          {"pplAmortissement", "Amortissement 28"},
          {"pplDepreciation", "Dépréciation 29"},
          {"pplANeutralise", "Amortissement"},
          {"pplANeutralise2", "neutralisé"},
          {"pplAReel2", "réel"},
          {"pplResiduelle", "Valeur résiduelle"},
          {"ppmTitre", "TABLEAU DES IMMOBILISATIONS, AMORTISSEMENTS ET DEPRECIATIONS"}})
        EXPECT_EQ(LigneOu(lignes, QString::fromLatin1(nom), QString::fromUtf8(texte)).Page, 1) << nom;
}

// A filled table asked where no fixed-asset account is kept is refused before any preview; an account
// of the second table kept with nothing to print is enough to preview, and prints once another account of
// its reference number gives it an amount.
TEST_F(TableauImmobilisations, AucunCompteRetenu) {
    etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, etab);
    f.Entrer(etab);
    {
        TdmAssistTableauImmo module;
        try {
            module.Imprimer(false);
            ADD_FAILURE() << "no refusal";
        } catch (const EErrorPiece& erreur) {
            EXPECT_EQ(erreur.Message(), u"Aucun compte n'a travaillé. Demandez un document vide."_s);
        }
        EXPECT_EQ(module.NombreComptesRetenus(), 0);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
    Compte(u"261"_s);
    TdmAssistTableauImmo module;
    const auto vu = PendantLApercu([](TfrmApercuRapport&) {});
    module.Imprimer(false);
    EXPECT_TRUE(*vu);
    EXPECT_EQ(module.NombreComptesRetenus(), 1);
    EXPECT_TRUE(module.SecondTableau().isEmpty());

    // A second general account of that reference number brings an advance in: the row prints with it,
    // although the first account alone had nothing to print.
    const int c2618 = Compte(u"2618"_s, u"261"_s);
    Ecriture(u"OD"_s, {{c2618, M("50"), Montant()}, {Compte(u"238"_s), Montant(), M("50")}});
    module.Imprimer(true);
    QStringList second;
    for (const TObjTableau* ligne : module.SecondTableau())
        second << ligne->CompteRef + u' ' + FormaterMontant(ligne->MontantNet);
    EXPECT_EQ(second, (QStringList{u"238 -50.00"_s, u"261 50.00"_s}));
}

// ---- The entry screen ------------------------------------------------------------------------------

class SaisieTableauImmobilisations : public TableauImmobilisations {
protected:
    // 2818 holds 100 to distribute, 291 nothing; 2812 amortises the account 212 by 80.
    void AnneeSaisie(bool avecSolde = true) {
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        const Montant _;
        const int c212 = Compte(u"212"_s), c2181 = Compte(u"2181"_s), c2812 = Compte(u"2812"_s);
        const int c2818 = Compte(u"2818"_s), c890 = Compte(u"890"_s);
        const Montant solde = avecSolde ? M("100") : Montant();
        Ecriture(u"BE"_s, {{c212, M("500"), _},
                           {c2181, M("300"), _},
                           {c2812, _, M("80")},
                           {c2818, _, solde},
                           {c890, _, M("720") - solde}});
        f.CreerOrdanel(etab);
        f.Entrer(etab);
    }
    static void Saisir(TfrmSaisieTableauImmo& saisie, TCEdit* edit, const char* montant) {
        saisie.CedMontantEnter(edit);
        edit->SetValue(M(montant));
        emit edit->textEdited(edit->text());
        saisie.CedMontant_AExit(edit);
    }
};

const QString MsgResteValider =
    u"Vous ne pouvez pas valider la saisie si le reste à répartir (en amortissements et dépréciations) "
    u"n'est pas nul."_s;
const QString MsgResteEnregistrer =
    u"Vous ne pouvez pas enregistrer la saisie si le reste à répartir (en amortissements et dépréciations) "
    u"n'est pas nul."_s;
const QString MsgTerminee = u"L'édition du tableau des immobilisations est terminée."_s;
const QString MsgNonEffectuee = u"L'édition du tableau des immobilisations n'a pas été effectuée."_s;

// What remains to distribute follows the amounts typed; OK and "Enregistrer" refuse while it is not 0;
// the 23 amounts saved are what the screen shows when it opens again and what piece 10 prints, the
// print to a printer marking the piece.
TEST_F(SaisieTableauImmobilisations, RestesEnregistrementRelectureEtEdition) {
    AnneeSaisie();
    Utilisateur(1);
    TdmAssistTableauImmo module;
    EnregistreurMessages messages;
    {
        TfrmSaisieTableauImmo saisie(&module);
        saisie.Initialiser();
        EXPECT_EQ(saisie.Saisies().size(), 23);
        EXPECT_EQ(saisie.CedSolde_A_2818->GetValue(), M("100"));
        EXPECT_EQ(saisie.CedReste_A->GetValue(), M("100"));
        EXPECT_EQ(saisie.CedSolde_D_291->GetValue(), Montant());
        EXPECT_EQ(saisie.Montant_(u"A"_s, u"212"_s)->GetValue(), M("80"));
        EXPECT_EQ(saisie.Montant_(u"A"_s, u"212"_s)->Css(), TCEdit::tpReadOnly);
        EXPECT_FALSE(saisie.btEditer->isEnabled());

        saisie.btOkClick();
        saisie.btAppliquerClick();
        EXPECT_EQ(messages.textes(), (QStringList{MsgResteValider, MsgResteEnregistrer}));
        EXPECT_EQ(saisie.ModalResult(), mrNone);
        EXPECT_EQ(NombreRepartitions(etab), 0);

        Saisir(saisie, saisie.Montant_(u"A"_s, u"2181"_s), "60");
        EXPECT_EQ(saisie.CedReste_A->GetValue(), M("40"));
        Saisir(saisie, saisie.Montant_(u"A"_s, u"2181"_s), "100");
        EXPECT_EQ(saisie.CedReste_A->GetValue(), Montant());
        EXPECT_EQ(saisie.Montant_(u"AR"_s, u"2181"_s)->GetValue(), M("100"));
        saisie.Montant_(u"AN"_s, u"212"_s)->SetValue(M("30"));
        EXPECT_EQ(saisie.Montant_(u"AR"_s, u"212"_s)->GetValue(), M("50"));
        EXPECT_FALSE(saisie.btEditer->isEnabled());

        saisie.btAppliquerClick();
        EXPECT_EQ(messages.messages().size(), 2);
        EXPECT_TRUE(saisie.btEditer->isEnabled());
        EXPECT_EQ(NombreRepartitions(etab), 23);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
    TInstallationImprimante imprimante;
    imprimante.imprimante().reponse = {TEtat::Imprime, {}};
    TfrmSaisieTableauImmo saisie(&module);
    saisie.Initialiser();
    EXPECT_EQ(saisie.Montant_(u"A"_s, u"2181"_s)->GetValue(), M("100"));
    EXPECT_EQ(saisie.Montant_(u"AN"_s, u"212"_s)->GetValue(), M("30"));
    EXPECT_EQ(saisie.Montant_(u"AR"_s, u"212"_s)->GetValue(), M("50"));
    EXPECT_EQ(saisie.CedReste_A->GetValue(), Montant());
    EXPECT_TRUE(saisie.btEditer->isEnabled());
    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    saisie.btEditer->click();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(messages.textes().last(), MsgTerminee);
    EXPECT_EQ(Piece10(etab), u"O"_s);
    EXPECT_FALSE(dmMain->EnTransaction());
    // The saved distribution is what was printed: 2181 amortised by its share of 2818, 212 by 2812 less
    // the 30 neutralised.
    QStringList lignes;
    for (const TObjTableau* ligne : module.PremierTableau())
        lignes << ligne->CompteRef + u' ' + FormaterMontant(ligne->AmortNet) + u' ' +
                      FormaterMontant(ligne->ANeutralise) + u' ' + FormaterMontant(ligne->AReel);
    EXPECT_EQ(lignes, (QStringList{u"212 80.00 30.00 50.00"_s, u"2181 100.00 0.00 100.00"_s}));
}

// A save the server refuses half-way is rolled back whole and told; the screen stays open with what the
// user typed, and "Editer" stays off.
TEST_F(SaisieTableauImmobilisations, EnregistrementRefuseGardeLaSaisie) {
    AnneeSaisie(false);
    Utilisateur(1);
    const ModificationTemporaire refus(u"DELIMITER //\nCREATE TRIGGER essai_refus_immobilisation BEFORE "
                                       u"INSERT ON IMMOBILISATIONS FOR EACH ROW"
                                       u" BEGIN IF NEW.TYPE = 'AN' AND NEW.RACINE = '2184' THEN"
                                       u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Immobilisation refusee "
                                       u"par le serveur'; END IF; END//\n"
                                       u"DELIMITER ;"_s,
                                       u"DROP TRIGGER IF EXISTS essai_refus_immobilisation"_s);
    TdmAssistTableauImmo module;
    EnregistreurMessages messages;
    TfrmSaisieTableauImmo saisie(&module);
    saisie.Initialiser();
    EXPECT_FALSE(saisie.btEditer->isEnabled()); // nothing to distribute and nothing saved
    TCEdit* neutralise = saisie.Montant_(u"AN"_s, u"205"_s);
    neutralise->SetValue(M("12.50"));
    for (const auto& bouton : {std::function<void()>([&] { saisie.btAppliquerClick(); }),
                               std::function<void()>([&] { saisie.btOkClick(); })}) {
        bouton();
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_TRUE(messages.messages().last().texte.contains(u"Immobilisation refusee par le serveur"_s));
        EXPECT_EQ(saisie.ModalResult(), mrNone);
        EXPECT_EQ(neutralise->GetValue(), M("12.50"));
        EXPECT_FALSE(saisie.btEditer->isEnabled());
        EXPECT_EQ(NombreRepartitions(etab), 0);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
}

// Below full rights the screen shows the saved amounts and prints, but writes nothing.
TEST_F(SaisieTableauImmobilisations, LectureSeule) {
    AnneeSaisie();
    Utilisateur(2);
    f.Inserer(u"IMMOBILISATIONS"_s, {{u"ETABLISSEMENT_ID"_s, etab},
                                     {u"TYPE"_s, u"A"_s},
                                     {u"RACINE"_s, u"2181"_s},
                                     {u"VALEUR"_s, u"100"_s}});
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_lecture_immobilisation BEFORE INSERT ON IMMOBILISATIONS FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Ecriture d un lecteur'"_s,
        u"DROP TRIGGER IF EXISTS essai_lecture_immobilisation"_s);
    TdmAssistTableauImmo module;
    EnregistreurMessages messages;
    TfrmSaisieTableauImmo saisie(&module);
    saisie.Initialiser();
    EXPECT_EQ(saisie.Montant_(u"A"_s, u"2181"_s)->GetValue(), M("100"));
    for (const TCEdit* edit : saisie.Saisies())
        EXPECT_EQ(edit->Css(), TCEdit::tpReadOnly) << edit->objectName().toStdString();
    EXPECT_FALSE(saisie.btOk->isEnabled());
    EXPECT_FALSE(saisie.BtAppliquer->isEnabled());
    EXPECT_TRUE(saisie.btEditer->isEnabled());
    saisie.btAppliquerClick();
    saisie.btOkClick();
    EXPECT_EQ(NombreRepartitions(etab), 1);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The piece is marked only after a complete print to a printer by a user with full rights, whether the
// empty form is printed from the choice or the filled table from the entry screen.
TEST_F(SaisieTableauImmobilisations, MarquageSelonNiveauEtImprimante) {
    const QString annexe = u"0690004D"_s;
    struct Cas {
        const char* nom;
        bool vide;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool imprimer;
        TEtat issue;
        const char* editee;
        const QString& message;
    };
    const Cas cas[] = {
        {"vide, aperçu refermé", true, 1, false, TEtat::Imprime, "N", MsgNonEffectuee},
        {"vide, imprimé dans un fichier", true, 1, true, TEtat::Fichier, "N", MsgNonEffectuee},
        {"vide, lecteur", true, 2, true, TEtat::Imprime, "N", MsgTerminee},
        {"vide, droits complets", true, 1, true, TEtat::Imprime, "O", MsgTerminee},
        {"rempli, aperçu refermé", false, 1, false, TEtat::Imprime, "N", MsgNonEffectuee},
        {"rempli, lecteur", false, 2, true, TEtat::Imprime, "N", MsgTerminee},
        {"rempli, droits complets", false, 1, true, TEtat::Imprime, "O", MsgTerminee},
    };
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
        f.Entrer(annexe);
        Utilisateur(c.utilisateur);
        imprimante.imprimante().reponse = {c.issue, {}};
        EnregistreurMessages messages;
        const bool imprimer = c.imprimer;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        TfrmChoixEditTableauImmo choix;
        choix.setFormAcces(fmStandard);
        choix.AppliquerFormAcces();
        EXPECT_FALSE(choix.btOk->isEnabled()) << c.nom;
        if (c.vide) {
            choix.RbVide->click();
            ASSERT_TRUE(choix.btOk->isEnabled()) << c.nom;
            choix.btOkClick();
        } else {
            choix.RbRempli->click();
            TfrmSaisieTableauImmo saisie(choix.Module());
            saisie.Initialiser();
            saisie.btEditer->click();
        }
        EXPECT_TRUE(*vu) << c.nom;
        EXPECT_EQ(choix.Module()->Vide, c.vide) << c.nom;
        EXPECT_EQ(Piece10(annexe), QString::fromLatin1(c.editee)) << c.nom;
        EXPECT_EQ(messages.textes(), QStringList{c.message}) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
    }
}

// A marking that fails after the print is reported and rolled back: no transaction stays open and the
// piece stays unmarked.
TEST_F(SaisieTableauImmobilisations, MarquageRefuseAnnule) {
    const QString annexe = u"0690004D"_s;
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    f.Entrer(annexe);
    Utilisateur(1);
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_marquage"_s);
    TInstallationImprimante imprimante;
    imprimante.imprimante().reponse = {TEtat::Imprime, {}};
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmAssistTableauImmo module;
    TfrmSaisieTableauImmo saisie(&module);
    saisie.Initialiser();
    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    saisie.btEditer->click();
    EXPECT_TRUE(*vu);
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Marquage refuse par le serveur"_s));
    EXPECT_EQ(messages.textes().last(), MsgNonEffectuee);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(Piece10(annexe), u"N"_s);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, u"TfrmSaisieTableauImmo.btEditerClick"_s);
    EXPECT_TRUE(ligne.Texte.contains(u"Erreur lors de l'impression du tableau des immobilisations."_s));
}

// ---- The demo year ----------------------------------------------------------------------------------

// The annex budget's saved distribution balances what it has to distribute, so that the screen opens
// ready to print; the table then shows the equipment whose advances came in once, and the shares saved.
TEST_F(SaisieTableauImmobilisations, BudgetAnnexeDeLaDemo) {
    const QString annexe = u"0690004D"_s;
    f.Entrer(annexe);
    Utilisateur(1);
    TdmAssistTableauImmo module;
    EnregistreurMessages messages;
    TfrmSaisieTableauImmo saisie(&module);
    saisie.Initialiser();
    EXPECT_FALSE(saisie.CedSolde_A_2818->GetValue().estNul());
    EXPECT_FALSE(saisie.CedSolde_D_291->GetValue().estNul());
    EXPECT_EQ(saisie.CedReste_A->GetValue(), Montant());
    EXPECT_EQ(saisie.CedReste_D->GetValue(), Montant());
    EXPECT_TRUE(saisie.btEditer->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());
    QHash<QString, const TObjTableau*> lignes;
    for (const TObjTableau* ligne : module.PremierTableau())
        lignes.insert(ligne->CompteRef, ligne);
    EXPECT_EQ(lignes.keys().size(), 3);
    ASSERT_TRUE(lignes.contains(u"2154"_s) && lignes.contains(u"2183"_s) && lignes.contains(u"2184"_s));
    // 2154 moves only through the ledger: its net amount is its balance there.
    const Montant solde2154 = Montant::depuisSql(f.Valeur(
        u"SELECT SUM(COALESCE(L.DEBIT, 0) - COALESCE(L.CREDIT, 0)) FROM LIGNES_ECRITURES L JOIN COMPTES_CG C"
        u" ON C.COMPTE_CG_ID = L.COMPTE_CG_ID WHERE C.ETABLISSEMENT_ID = :E AND C.NUMERO = '2154'"_s,
        {{u"E"_s, annexe}}));
    EXPECT_EQ(lignes[u"2154"_s]->MontantNet, solde2154);
    EXPECT_EQ(lignes[u"2154"_s]->DepreNet, saisie.Montant_(u"D"_s, u"215"_s)->GetValue());
    EXPECT_EQ(lignes[u"2183"_s]->AmortNet + lignes[u"2184"_s]->AmortNet, saisie.CedSolde_A_2818->GetValue());
    EXPECT_EQ(lignes[u"2184"_s]->AReel,
              lignes[u"2184"_s]->AmortNet - saisie.Montant_(u"AN"_s, u"2184"_s)->GetValue());
}

// Every establishment of the demo has a table: its first table's accounts and a second table whose 275
// shows the deposits left after the refund (the ledger's balance of 275).
TEST_F(SaisieTableauImmobilisations, ChaqueEtablissementDeLaDemo) {
    for (const QString& id : {u"0690001A"_s, u"0690002B"_s, u"0690003C"_s, u"0690004D"_s}) {
        f.Entrer(id);
        if (EtablissementCourant->ComptaBud == u'N') {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmAssistTableauImmo module;
        if (id == u"0690004D"_s)
            module.ChargerRepartition();
        module.Imprimer(true);
        EXPECT_GE(module.PremierTableau().size(), 3) << id.toStdString();
        QStringList second;
        for (const TObjTableau* ligne : module.SecondTableau())
            second << ligne->CompteRef;
        const bool annexe = id == u"0690004D"_s;
        const QStringList attendu = annexe ? QStringList{u"231"_s, u"238"_s}
                                           : QStringList{u"231"_s, u"238"_s, u"261"_s, u"274"_s, u"275"_s};
        EXPECT_EQ(second, attendu) << id.toStdString();
        if (!annexe) {
            const Montant solde275 = Montant::depuisSql(f.Valeur(
                u"SELECT SUM(COALESCE(L.DEBIT, 0) - COALESCE(L.CREDIT, 0)) FROM LIGNES_ECRITURES L JOIN "
                u"COMPTES_CG C"
                u" ON C.COMPTE_CG_ID = L.COMPTE_CG_ID WHERE C.ETABLISSEMENT_ID = :E AND C.NUMERO = '275'"_s,
                {{u"E"_s, id}}));
            EXPECT_EQ(module.SecondTableau().last()->MontantNet, solde275) << id.toStdString();
        }
    }
}

// The budget amounts of the fixed-asset accounts, read by account number in one round trip, are those of
// each account read alone, on every establishment of the demo (its imported budget database included).
TEST_F(SaisieTableauImmobilisations, MontantsBudgetParNumeroCommeUnParUn) {
    const QStringList numeros = {u"2183"_s, u"2184"_s, u"2154"_s, u"1312"_s};
    for (const QString& id : {u"0690001A"_s, u"0690003C"_s, u"0690004D"_s}) {
        f.Entrer(id);
        if (EtablissementCourant->ComptaBud == u'N') {
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmAssistTableauImmo module;
        TLectureMontantsBudget lecture;
        lecture.Cle = TCleMontantsBudget::Numero;
        lecture.Numeros = numeros;
        const QHash<QString, TMontantsBudget> ensemble = module.MontantsBudgetParCle({lecture}).value(0);
        for (const QString& numero : numeros) {
            TValeursJointure filtre;
            filtre.Numero = numero;
            const std::string contexte = (id + u' ' + numero).toStdString();
            EXPECT_EQ(ensemble.value(numero).Liquidations, module.MontantLiquidations(filtre, false))
                << contexte;
            EXPECT_EQ(ensemble.value(numero).Reversements, module.MontantReversements(filtre)) << contexte;
            EXPECT_EQ(ensemble.value(numero).Recettes, module.MontantRecettes(filtre, false)) << contexte;
            EXPECT_EQ(ensemble.value(numero).Annulations, module.MontantAnnulationsRecettes(filtre))
                << contexte;
        }
        EXPECT_FALSE(ensemble.value(u"2183"_s).Liquidations.estNul()) << id.toStdString();
    }
}

} // namespace
