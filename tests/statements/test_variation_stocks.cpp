#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailVariationStock.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "NombreCurrency.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmCalculVariation.h"
#include "UdmVarStockEnCours.h"
#include "VariationStock_Saisie.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTableView>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace UdmCalculVariation;

inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;
using TEtatOrdre = FixtureComptable::TEtatOrdre;

// An establishment of the test's own, keeping its budget accounting here, with a general and a special
// service for expenses and for receipts, and the stock pairs the case builds: a class 3 account of the
// reference plan (authorised 'STOCK', a number made unique), the establishment's accounts of it with their
// opening balance, and the variation account (603x or 713x) that STOCKS_ENCOURS pairs it with.
class VariationStocks : public TestAvecBase {
public:
    void SetUp() override {
        TestAvecBase::SetUp();
        Creer();
    }
    void TearDown() override { UtilisateurCourant = nullptr; }

    void Creer() {
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        ordanel = f.CreerOrdanel(etab);
        attente = f.Compte(etab, u"471"_s, f.CompteReference(u"471"_s));
        variations.clear();
        imputations.clear();
        for (const char* type : {"G", "S"})
            for (const char* utilisation : {"D", "R"})
                services.insert(QString::fromLatin1(type) + QString::fromLatin1(utilisation),
                                f.Service(etab, QString::fromLatin1(type), QString::fromLatin1(utilisation)));
        f.Entrer(etab);
    }

    // The code of the reference service of a service ("G" or "S", expenses).
    QString Code(const QString& type) {
        return f
            .Valeur(u"SELECT SR.CODE FROM SERVICES S JOIN SERVICES_REFERENCES SR"
                    u" ON SR.SERVICE_REFERENCE_ID = S.SERVICE_REFERENCE_ID WHERE S.SERVICE_ID = :S"_s,
                    {{u"S"_s, services.value(type + u"D"_s)}})
            .toString();
    }

    // A class 3 account of the plan paired with the variation account, and the establishment's account of
    // it (another one when the plan account has one already), opened with its balance; the account.
    int Stock(const QString& numero, const QString& variation, const char* ouverture, int reference = 0) {
        const bool nouveau = reference == 0;
        if (nouveau) {
            reference = f.CompteReference(numero, {}, {u"STOCK"_s});
            references.insert(numero, reference);
            f.Inserer(u"STOCKS_ENCOURS"_s, {{u"NUMERO_CPT_REF_PLAN"_s, f.NumeroReference(reference)},
                                            {u"NUMERO_CPT_REF"_s, variation}});
        }
        const int compte = f.Compte(etab, numero, reference);
        if (!variations.contains(variation))
            variations.insert(variation, f.Compte(etab, variation, f.CompteReference(variation)));
        f.Ecriture(etab, u"BE"_s, {{compte, M(ouverture), M("0")}, {attente, M("0"), M(ouverture)}});
        return compte;
    }

    // A budget operation passed to the general accounting: a mandate paid on a class 3 account, or a
    // reversal order linked to one; its entry moves the stock the same way.
    void Operation(const QString& code, const QString& variation, const QString& type, const char* montant,
                   int compte3, const QString& rejet = {}) {
        const bool mandat = code == u"MD"_s;
        f.Inserer(u"OPERATIONS_BUDGETAIRES"_s,
                  {{u"OPERATION_BUDGETAIRE_ID"_s, FixtureComptable::NouvelId()},
                   {u"ETSNUM"_s, etab},
                   {u"ECRCOD"_s, code},
                   {u"NCMPTE"_s, variation},
                   {u"SERVCODE"_s, Code(type)},
                   {u"MONTANT"_s, QString::fromLatin1(montant)},
                   {u"REJET"_s, rejet.isEmpty() ? QStringLiteral("") : rejet},
                   {u"ETAT_ECRITURE"_s, u"V"_s},
                   {u"COMPTE_PRISE_EN_CHARGE_ID"_s, variations.value(variation)},
                   {u"COMPTE_PAIEMENT_ID"_s, mandat ? QVariant(compte3) : QVariant()},
                   {u"COMPTE_LIAISON_ID"_s, mandat ? QVariant() : QVariant(compte3)}});
        if (rejet.isEmpty()) {
            const int compte6 = variations.value(variation);
            f.Ecriture(etab, code,
                       {{compte3, mandat ? M("0") : M(montant), mandat ? M(montant) : M("0")},
                        {compte6, mandat ? M(montant) : M("0"), mandat ? M("0") : M(montant)}});
        }
    }

    int Imputation(const QString& type, const QString& utilisation, const QString& compte) {
        const QString cle = type + utilisation + compte;
        if (!imputations.contains(cle))
            imputations.insert(cle, f.Imputation(etab, services.value(type + utilisation), compte));
        return imputations.value(cle);
    }

    QVariantMap Ordre(const QString& cle) {
        QVariantMap colonnes = f.Ordre(etab, TEtatOrdre::Emis);
        const int id = FixtureComptable::NouvelId();
        colonnes[cle] = id;
        colonnes[u"NUMERO"_s] = id;
        return colonnes;
    }

    // Budget side: a liquidated mandate, a refund on a reversal order, a receipt on a revenue order, a
    // cancellation, each issued.
    void Liquidation(const QString& type, const QString& compte, const char* montant) {
        QVariantMap mandat = Ordre(u"MANDAT_ID"_s);
        mandat.remove(u"REJET_ID"_s);
        mandat[u"MONTANT"_s] = QString::fromLatin1(montant);
        f.Inserer(u"MANDATS"_s, mandat);
        const int liquidation = FixtureComptable::NouvelId();
        f.Inserer(u"LIQUIDATIONS"_s, {{u"LIQUIDATION_ID"_s, liquidation},
                                      {u"ETABLISSEMENT_ID"_s, etab},
                                      {u"MANDAT_ID"_s, mandat[u"MANDAT_ID"_s]}});
        f.Inserer(u"LIQUIDATIONS_IMPUTATIONS"_s,
                  {{u"LIQUIDATION_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                   {u"LIQUIDATION_ID"_s, liquidation},
                   {u"IMPUTATION_ID"_s, Imputation(type, u"D"_s, compte)},
                   {u"MONTANT"_s, QString::fromLatin1(montant)},
                   {u"MONTANT_REIMPUTE"_s, u"0"_s}});
    }
    void Reversement(const QString& type, const QString& compte, const char* montant) {
        const QVariantMap ordre = Ordre(u"ORDRE_REVERSEMENT_ID"_s);
        f.Inserer(u"ORDRES_REVERSEMENT"_s, ordre);
        f.Inserer(u"REVERSEMENTS"_s, {{u"REVERSEMENT_ID"_s, FixtureComptable::NouvelId()},
                                      {u"ORDRE_REVERSEMENT_ID"_s, ordre[u"ORDRE_REVERSEMENT_ID"_s]},
                                      {u"IMPUTATION_ID"_s, Imputation(type, u"D"_s, compte)},
                                      {u"ETABLISSEMENT_ID"_s, etab},
                                      {u"MONTANT"_s, QString::fromLatin1(montant)}});
    }
    void Recette(const QString& type, const QString& compte, const char* montant) {
        const QVariantMap ordre = Ordre(u"ORDRE_RECETTES_ID"_s);
        f.Inserer(u"ORDRES_RECETTES"_s, ordre);
        const int saisie = FixtureComptable::NouvelId();
        f.Inserer(u"RECETTES_SAISIES"_s, {{u"RECETTE_SAISIE_ID"_s, saisie},
                                          {u"ETABLISSEMENT_ID"_s, etab},
                                          {u"ORDRE_RECETTES_ID"_s, ordre[u"ORDRE_RECETTES_ID"_s]},
                                          {u"MONTANT"_s, QString::fromLatin1(montant)}});
        f.Inserer(u"RECETTES_IMPUTATIONS"_s, {{u"RECETTE_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                                              {u"RECETTE_SAISIE_ID"_s, saisie},
                                              {u"IMPUTATION_ID"_s, Imputation(type, u"R"_s, compte)},
                                              {u"MONTANT"_s, QString::fromLatin1(montant)},
                                              {u"MONTANT_REIMPUTE"_s, u"0"_s}});
    }
    void Annulation(const QString& type, const QString& compte, const char* montant) {
        const QVariantMap ordre = Ordre(u"ORDRE_ANNUL_RECETTE_ID"_s);
        f.Inserer(u"ORDRES_ANNUL_RECETTES"_s, ordre);
        f.Inserer(u"ANNULS_RECETTES_SAISIES"_s,
                  {{u"ANNUL_RECETTE_SAISIE_ID"_s, FixtureComptable::NouvelId()},
                   {u"ORDRE_ANNUL_RECETTE_ID"_s, ordre[u"ORDRE_ANNUL_RECETTE_ID"_s]},
                   {u"ETABLISSEMENT_ID"_s, etab},
                   {u"IMPUTATION_ID"_s, Imputation(type, u"R"_s, compte)},
                   {u"MONTANT"_s, QString::fromLatin1(montant)}});
    }

    // The year worked out by hand (amounts in euros):
    //   311 / 6031: opened at 1 000.0050; a mandate of 120 (general) lowers it, a reversal order of 80
    //     (special) raises it: 960.0050 at the end. The budget of 6031: 120 liquidated (general), 80
    //     refunded (special): balanced.
    //   321 / 6032, held as two accounts: 321 opened at 500 and lowered by a mandate of 300 (special),
    //     3211 opened at 250.5050 and lowered by 50 (special); a mandate of 7 rejected in the transfer.
    //   322 / 6032: opened at 200, raised by a reversal order of 40 (general). The budget of 6032: 350
    //     liquidated (special), 40 refunded (general): balanced.
    //   331 / 7133 (products): opened at 300; receipts of 500 less 100 cancelled (general), 200 (special).
    void Annee() {
        const int c311 = Stock(u"311"_s, u"6031"_s, "1000.0050");
        const int c321 = Stock(u"321"_s, u"6032"_s, "500");
        const int c3211 = Stock(u"3211"_s, u"6032"_s, "250.5050", references.value(u"321"_s));
        const int c322 = Stock(u"322"_s, u"6032"_s, "200");
        Stock(u"331"_s, u"7133"_s, "300");
        Operation(u"MD"_s, u"6031"_s, u"G"_s, "120", c311);
        Operation(u"RV"_s, u"6031"_s, u"S"_s, "80", c311);
        Operation(u"MD"_s, u"6032"_s, u"S"_s, "300", c321);
        Operation(u"MD"_s, u"6032"_s, u"S"_s, "50", c3211);
        Operation(u"MD"_s, u"6032"_s, u"S"_s, "7", c321, u"R"_s);
        Operation(u"RV"_s, u"6032"_s, u"G"_s, "40", c322);
        Liquidation(u"G"_s, u"6031"_s, "120");
        Reversement(u"S"_s, u"6031"_s, "80");
        Liquidation(u"S"_s, u"6032"_s, "300");
        Liquidation(u"S"_s, u"6032"_s, "50");
        Reversement(u"G"_s, u"6032"_s, "40");
        Recette(u"G"_s, u"7133"_s, "500");
        Annulation(u"G"_s, u"7133"_s, "100");
        Recette(u"S"_s, u"7133"_s, "200");
    }

    QString Plan(const QString& numero) { return f.NumeroReference(references.value(numero)); }

    // "NUMBER general special" of the stored variations, by number.
    QStringList Saisies() {
        QStringList lignes;
        QSqlQuery requete(TestDatabase::session(u"essai-variations"_s));
        requete.prepare(
            u"SELECT NUMERO, VARIATION_SERV_GENE, VARIATION_SERV_SPE FROM VARIATIONS_STOCKS_ENCOURS"
            u" WHERE ETABLISSEMENT_ID = ? ORDER BY NUMERO"_s);
        requete.addBindValue(etab);
        EXPECT_TRUE(requete.exec());
        while (requete.next())
            lignes << requete.value(0).toString() + u' ' + Montant::depuisSql(requete.value(1)).versTexte(2) +
                          u' ' + Montant::depuisSql(requete.value(2)).versTexte(2);
        return lignes;
    }
    void Saisir(const QString& numero, const char* generale, const char* speciale) {
        f.Inserer(u"VARIATIONS_STOCKS_ENCOURS"_s, {{u"ETABLISSEMENT_ID"_s, etab},
                                                   {u"NUMERO"_s, numero},
                                                   {u"VARIATION_SERV_GENE"_s, QString::fromLatin1(generale)},
                                                   {u"VARIATION_SERV_SPE"_s, QString::fromLatin1(speciale)}});
    }

    FixtureComptable f;
    QString etab;
    int ordanel = 0;
    int attente = 0;
    QHash<QString, int> services;
    QHash<QString, int> variations;
    QHash<QString, int> references;
    QHash<QString, int> imputations;
};

// The printed rows of piece 12: section labels, account rows (number, label, four amounts) and the
// sections' totals with their legends.
QList<QStringList> Piece12(const QList<LigneLue>& lignes) {
    QList<QStringList> piece;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Montre(u"ppDBNature"_s)) {
            piece << QStringList{ligne.Texte(u"ppDBNature"_s)};
        } else if (ligne.Montre(u"ppDBNumCompte"_s)) {
            QStringList cellules{ligne.Texte(u"ppDBNumCompte"_s), ligne.Texte(u"ppDBDetailNature"_s)};
            for (const char* nom : {"ppDBSTOCKS_1", "ppDBSERV_GEN", "ppDBSERV_SPE", "ppDBSTOCKS_31"})
                cellules << (ligne.Montre(QString::fromLatin1(nom)) ? ligne.Texte(QString::fromLatin1(nom))
                                                                    : u"-"_s);
            piece << cellules;
        } else if (ligne.Montre(u"pplTotStocks"_s)) {
            piece << QStringList{ligne.Texte(u"pplAugmentation"_s), ligne.Texte(u"pplTotStocks"_s),
                                 ligne.Texte(u"pplTotServGen"_s), ligne.Texte(u"pplTotServSpe"_s),
                                 ligne.Texte(u"pplTotStocks31"_s)};
        }
    }
    return piece;
}

const QString Augmentation6 = u"Augmentation = ordre de reversement compte 603x"_s;
const QString Augmentation7 = u"Augmentation = ordre de recette compte 713x"_s;

// Every 603x account balances: no table, and the piece shows the year worked out by hand. A class 3
// account held as two accounts is one row; the totals add the amounts as printed (1 000.01 + 750.51 +
// 200.00, a cent above the exact sum); the stored variations are neither read nor written.
TEST_F(VariationStocks, PieceDirecteQuandToutSEquilibre) {
    Annee();
    Saisir(Plan(u"321"_s), "1", "2");
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    ASSERT_TRUE(calcul.CalculerVariations(table, liste));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(liste.keys(), (QStringList{u"16"_s + Plan(u"311"_s), u"16"_s + Plan(u"321"_s),
                                         u"16"_s + Plan(u"322"_s), u"17"_s + Plan(u"331"_s)}));

    TdmVarStockEnCours piece;
    ASSERT_TRUE(piece.Initialiser(false, liste));
    EXPECT_FALSE(dmMain->EnTransaction());
    const QList<LigneLue> lignes = LignesDocument(piece.pprDocument.generer());
    EXPECT_EQ(Piece12(lignes),
              (QList<QStringList>{
                  {NatureMatieres},
                  {Plan(u"311"_s), u"Compte 311"_s, u"1 000.01"_s, u"-120.00"_s, u"80.00"_s, u"960.01"_s},
                  {Plan(u"321"_s), u"Compte 321"_s, u"750.51"_s, u"0.00"_s, u"-350.00"_s, u"400.51"_s},
                  {Plan(u"322"_s), u"Compte 322"_s, u"200.00"_s, u"40.00"_s, u"0.00"_s, u"240.00"_s},
                  {Augmentation6, u"1 950.52"_s, u"-80.00"_s, u"-270.00"_s, u"1 600.52"_s},
                  {NatureProduits},
                  {Plan(u"331"_s), u"Compte 331"_s, u"300.00"_s, u"400.00"_s, u"200.00"_s, u"300.00"_s},
                  {Augmentation7, u"300.00"_s, u"400.00"_s, u"200.00"_s, u"300.00"_s}}));
    EXPECT_EQ(piece.ppmTitre->texte, u"VARIATION DETAILLEE DES STOCKS ET EN-COURS"_s);
    EXPECT_FALSE(LigneOu(lignes, u"pplNumPiece"_s, u"12"_s).Textes.isEmpty());
    EXPECT_FALSE(LigneOu(lignes, u"pplDateStocks1"_s, u"01-01-2016"_s).Textes.isEmpty());
    EXPECT_FALSE(LigneOu(lignes, u"pplDateStocks31"_s, u"31-12-2016"_s).Textes.isEmpty());
    EXPECT_FALSE(
        LigneOu(lignes, u"pplDiminution"_s, u"Diminution en stock = mandat compte 603x"_s).Textes.isEmpty());
    EXPECT_FALSE(
        LigneOu(lignes, u"pplDiminution"_s, u"Diminution = annulation des ordres de recettes compte 713x"_s)
            .Textes.isEmpty());
    EXPECT_EQ(Saisies(), QStringList{Plan(u"321"_s) + u" 1.00 2.00"_s});
}

// A section without pairs prints its label and one row without number nor amounts, its totals "0"; the
// piece printed blank (abroad) has 8 rows for the materials and 3 for the products, whatever the ledger.
TEST_F(VariationStocks, SectionsVidesEtPieceVierge) {
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    ASSERT_TRUE(calcul.CalculerVariations(table, liste));
    TdmVarStockEnCours piece;
    ASSERT_TRUE(piece.Initialiser(false, liste));
    EXPECT_EQ(Piece12(LignesDocument(piece.pprDocument.generer())),
              (QList<QStringList>{{NatureMatieres},
                                  {QString(), QString(), u"-"_s, u"-"_s, u"-"_s, u"-"_s},
                                  {Augmentation6, u"0"_s, u"0"_s, u"0"_s, u"0"_s},
                                  {NatureProduits},
                                  {QString(), QString(), u"-"_s, u"-"_s, u"-"_s, u"-"_s},
                                  {Augmentation7, u"0"_s, u"0"_s, u"0"_s, u"0"_s}}));

    Annee();
    ASSERT_TRUE(calcul.CalculerVariations(table, liste));
    const QChar metropole = CodeMetropole;
    CodeMetropole = u'E';
    TdmVarStockEnCours vierge;
    const bool prepare = vierge.Initialiser(false, liste);
    CodeMetropole = metropole;
    ASSERT_TRUE(prepare);
    const QList<QStringList> lignes = Piece12(LignesDocument(vierge.pprDocument.generer()));
    ASSERT_EQ(lignes.size(), 1 + 8 + 1 + 1 + 3 + 1);
    EXPECT_EQ(lignes.at(1), (QStringList{QString(), QString(), u"-"_s, u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(lignes.at(11), lignes.at(1));
    EXPECT_EQ(lignes.at(9), (QStringList{Augmentation6, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
}

// The 603x accounts that do not balance send their class 3 accounts to the table, each with its account's
// budget totals; a balanced one and the products never do. A ten-thousandth apart is unbalanced. The
// stored variations, written into the rows, balance when they add up to the budget totals.
TEST_F(VariationStocks, TableDesComptesDesequilibres) {
    Annee();
    // A mandate of 25 on 6032 whose operation never reached the accounting, and 0.0001 refunded on 6031.
    Liquidation(u"S"_s, u"6032"_s, "25");
    Reversement(u"S"_s, u"6031"_s, "0.0001");
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    ASSERT_FALSE(calcul.CalculerVariations(table, liste));
    ASSERT_NE(table, nullptr);
    QStringList lignes;
    for (const TLigneVariation& l : table->Lignes())
        lignes
            << QStringList{l.Numero,        l.EG63M.versTexte(2),   l.ES63M.versTexte(2),  l.S3M.versTexte(4),
                           l.NumeroCompte6, l.ServGen.versTexte(4), l.ServSpe.versTexte(4)}
                   .join(u' ');
    EXPECT_EQ(lignes, (QStringList{Plan(u"311"_s) + u" -120.00 80.00 960.0050 6031 -120.0000 80.0001"_s,
                                   Plan(u"321"_s) + u" 0.00 -350.00 400.5050 6032 40.0000 -375.0000"_s,
                                   Plan(u"322"_s) + u" 40.00 0.00 240.0000 6032 40.0000 -375.0000"_s}));
    EXPECT_EQ(table->index(1, TTableVariations::ColES63M).data().toString(), u"-350.00"_s);

    EXPECT_FALSE(calcul.ControlerVariationsSaisies(*table));
    Saisir(Plan(u"311"_s), "-120", "80.0001");
    Saisir(Plan(u"321"_s), "0", "-375");
    // 322 keeps its computed 40 but counts for nothing: 6032's general total is not met.
    EXPECT_FALSE(calcul.ControlerVariationsSaisies(*table));
    EXPECT_EQ(table->Ligne(1).ES63M, M("-375"));
    EXPECT_EQ(table->Ligne(2).EG63M, M("40"));
    Saisir(Plan(u"322"_s), "40", "0");
    EXPECT_TRUE(calcul.ControlerVariationsSaisies(*table));
}

// The entry list of three unbalanced 603x accounts: one totals line each, with its caption and budget
// totals. A variation entered through the detail updates the row and its account's line; "Editer" warns
// about the first total that differs, stores the variations (some were entered), prints the piece with
// them and closes the list.
TEST_F(VariationStocks, SaisieDeTroisComptes) {
    Annee();
    Liquidation(u"S"_s, u"6032"_s, "25");
    Reversement(u"G"_s, u"6031"_s, "5");
    Stock(u"371"_s, u"6037"_s, "100");
    Liquidation(u"G"_s, u"6037"_s, "30");
    TdmCalculVariation calcul;
    std::unique_ptr<TTableVariations> table;
    TListeReportC6 liste;
    ASSERT_FALSE(calcul.CalculerVariations(table, liste));
    CadreMdi cadre;
    EnregistreurMessages messages;
    OuvrirVariationStock_Saisie(u"Liste des variations de stock"_s, fmReadWrite, std::move(table), liste);
    auto* fenetre = ChercherVisu<TfrmVariationStock_Saisie>();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->headerData(0, Qt::Horizontal).toString(), u"Compte 3.."_s);
    EXPECT_TRUE(fenetre->DBGrid_VisuListe->isColumnHidden(TTableVariations::ColCompte6));
    QStringList totaux;
    for (const TfrmVariationStock_Saisie::TLigneTotaux& t : fenetre->Totaux())
        totaux << QStringList{t.Libelle->text(), t.BudgetGeneral->text(), t.BudgetSpecial->text(),
                              t.VariationsGenerales->text(), t.VariationsSpeciales->text()}
                      .join(u'|');
    EXPECT_EQ(totaux, (QStringList{u"Compte : 6031|-115.00|80.00|-120.00|80.00"_s,
                                   u"Compte : 6032|40.00|-375.00|40.00|-350.00"_s,
                                   u"Compte : 6037|-30.00|0.00|0.00|0.00"_s}));
    EXPECT_EQ(fenetre->findChild<QLabel*>(u"Compte6_3"_s)->text(), u"Compte : 6037"_s);

    // 371's variation entered: -30 on the general service.
    fenetre->dsGrilleVisu->AllerA(3);
    const auto vu = PendantLaModale<TfrmDetailVariationStock>([](TfrmDetailVariationStock& detail) {
        EXPECT_EQ(detail.EdCompte6->text(), u"6037"_s);
        EXPECT_EQ(detail.SommeCpt3->GetValue(), M("100"));
        detail.EG63M->SetValue(M("-30"));
        detail.btOk->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(fenetre->Modifiee());
    EXPECT_EQ(fenetre->Table().Ligne(3).EG63M, M("-30"));
    EXPECT_EQ(fenetre->Totaux().at(2).VariationsGenerales->text(), u"-30.00"_s);
    EXPECT_TRUE(messages.messages().isEmpty());

    const auto apercu = PendantLApercu([](TfrmApercuRapport&) {});
    fenetre->ActionImprimerExecute();
    EXPECT_TRUE(*apercu);
    EXPECT_EQ(messages.textes(),
              QStringList{u"Le total des variations pour le service général devrait être égal au total "
                          u"budgétaire pour le compte 6031"_s});
    EXPECT_EQ(Saisies(),
              (QStringList{Plan(u"311"_s) + u" -120.00 80.00"_s, Plan(u"321"_s) + u" 0.00 -350.00"_s,
                           Plan(u"322"_s) + u" 40.00 0.00"_s, Plan(u"371"_s) + u" -30.00 0.00"_s}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ChercherVisu<TfrmVariationStock_Saisie>(), nullptr);
    EXPECT_FALSE(dmMain->EnTransaction());
}

// The checks of one row's entry (its 603x account's other rows have added 10 general and 20 special):
// going beyond a budget total only warns; variations above the account's balance are refused with the
// focus on the general variation, also when a budget warning came first.
TEST_F(VariationStocks, ControlesDeLaSaisie) {
    TTableVariations table;
    table.Ajouter({u"321"_s, u"Denrées"_s, M("5"), M("10"), M("500"), u"6032"_s, M("100"), M("-200")});
    struct Cas {
        const char* nom;
        const char* generale;
        const char* speciale;
        QStringList messages;
        bool accepte;
    };
    const QString general =
        u"Le montant total de la variation du service général ne devrait pas être supérieur "
        u"aux dépenses budgétaires"_s;
    const QString special =
        u"Le montant total de la variation du service spécial ne devrait pas être supérieur "
        u"aux dépenses budgétaires"_s;
    const QString solde = u"La somme des variations ne peut être supérieur au solde du compte"_s;
    const Cas cas[] = {
        {"dans les limites", "90", "-230", {}, true},
        {"un centime de trop au général", "90.01", "-230", {general}, true},
        {"au-delà du spécial", "90", "-219.99", {special}, true},
        {"au-delà du solde", "50", "450.01", {special, solde}, false},
        {"au-delà du général et du solde", "600", "-99", {general, solde}, false},
        {"le solde tout juste", "-100", "600", {special}, true},
    };
    for (const Cas& c : cas) {
        EnregistreurMessages messages;
        TfrmDetailVariationStock detail(table, 0, M("15"), M("30"));
        detail.setFormAcces(fmModification);
        detail.AppliquerFormAcces();
        detail.EG63M->SetValue(M(c.generale));
        detail.ES63M->SetValue(M(c.speciale));
        detail.btOk->click();
        EXPECT_EQ(messages.textes(), c.messages) << c.nom;
        EXPECT_EQ(detail.ModalResult() == mrOk, c.accepte) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
    }
}

// "Enregistrer la saisie" stores the variations of every row of the table; the next opening shows them.
// Printing without any entry stores nothing. A replacement that fails leaves the stored rows as they were.
TEST_F(VariationStocks, EnregistrementEtRechargement) {
    Annee();
    Liquidation(u"S"_s, u"6032"_s, "25");
    const auto ouvrir = [this] {
        TdmCalculVariation calcul;
        std::unique_ptr<TTableVariations> table;
        TListeReportC6 liste;
        EXPECT_FALSE(calcul.CalculerVariations(table, liste));
        OuvrirVariationStock_Saisie(u"Liste des variations de stock"_s, fmReadWrite, std::move(table), liste);
        return ChercherVisu<TfrmVariationStock_Saisie>();
    };
    Saisir(u"999"_s, "1", "1");
    CadreMdi cadre;
    EnregistreurMessages messages;
    auto* fenetre = ouvrir();
    ASSERT_NE(fenetre, nullptr);
    fenetre->ActionEnregistrer->trigger();
    // The establishment's rows are replaced as a whole.
    EXPECT_EQ(Saisies(),
              (QStringList{Plan(u"321"_s) + u" 0.00 -350.00"_s, Plan(u"322"_s) + u" 40.00 0.00"_s}));
    fenetre->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f.Executer(u"UPDATE VARIATIONS_STOCKS_ENCOURS SET VARIATION_SERV_SPE = -375 WHERE ETABLISSEMENT_ID = :E"
               u" AND VARIATION_SERV_SPE <> 0"_s,
               {{u"E"_s, etab}});
    fenetre = ouvrir();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->Table().Ligne(0).ES63M, M("-375"));
    EXPECT_EQ(fenetre->Totaux().at(0).VariationsSpeciales->text(), u"-375.00"_s);

    {
        const ModificationTemporaire refus(
            u"CREATE TRIGGER ESSAI_REFUS BEFORE INSERT ON VARIATIONS_STOCKS_ENCOURS FOR EACH ROW"
            u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'"_s,
            u"DROP TRIGGER ESSAI_REFUS"_s);
        fenetre->ActionEnregistrer->trigger();
        EXPECT_EQ(messages.messages().size(), 1);
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_EQ(Saisies(),
                  (QStringList{Plan(u"321"_s) + u" 0.00 -375.00"_s, Plan(u"322"_s) + u" 40.00 0.00"_s}));
    }

    // Printed without an entry: the loaded variations print, nothing is stored again.
    f.Executer(u"DELETE FROM VARIATIONS_STOCKS_ENCOURS WHERE ETABLISSEMENT_ID = :E AND NUMERO = :N"_s,
               {{u"E"_s, etab}, {u"N"_s, Plan(u"322"_s)}});
    messages.vider();
    const auto apercu = PendantLApercu([](TfrmApercuRapport&) {});
    fenetre->ActionImprimerExecute();
    EXPECT_TRUE(*apercu);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(Saisies(), QStringList{Plan(u"321"_s) + u" 0.00 -375.00"_s});
}

// Printed from its preview: marked only after a complete print to a printer at full rights on the
// stock variation. A marking that fails is rolled back and logged (739), and nothing is committed after
// it; a commit refused by the journal is rolled back and logged (738).
TEST_F(VariationStocks, MarquageAuxDroitsComplets) {
    Annee();
    struct Cas {
        const char* nom;
        int profil;
        bool imprimer;
        const char* panne; // SQL that makes the marking or the commit fail
        const char* editee;
        QString log;
    };
    const Cas cas[] = {
        {"aperçu refermé", 1, false, nullptr, "N", {}},
        {"lecteur", 2, true, nullptr, "N", {}},
        {"marquage refusé", 1, true,
         "CREATE TRIGGER ESSAI_REFUS BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
         " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'",
         "N",
         u"Erreur lors de la mise à jour du flag d'édition du rapport des variations des stocks et en-cours."_s},
        {"validation refusée", 1, true, "UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1", "N",
         u"Erreur lors de l'impression du rapport des variations des stocks et en-cours."_s},
        {"droits complets", 1, true, nullptr, "O", {}},
    };
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> utilisateur;
    for (const Cas& c : cas) {
        f.Executer(u"DELETE FROM ACCEDE WHERE UTILISATEUR_ID = 1 AND ETABLISSEMENT_ID = :E"_s,
                   {{u"E"_s, etab}});
        f.Inserer(u"ACCEDE"_s,
                  {{u"UTILISATEUR_ID"_s, 1}, {u"ETABLISSEMENT_ID"_s, etab}, {u"PROFIL_ID"_s, c.profil}});
        utilisateur = std::make_unique<TUser>(1, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
        TdmCalculVariation calcul;
        std::unique_ptr<TTableVariations> table;
        TListeReportC6 liste;
        ASSERT_TRUE(calcul.CalculerVariations(table, liste));
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        if (c.panne)
            TestDatabase::executerSql(QString::fromLatin1(c.panne));
        const bool imprimer = c.imprimer;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        TdmVarStockEnCours piece;
        EXPECT_EQ(piece.Initialiser(true, liste), c.log.isEmpty()) << c.nom;
        TestDatabase::executerSql(u"UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL;"
                                  u" DROP TRIGGER IF EXISTS ESSAI_REFUS"_s);
        EXPECT_TRUE(*vu) << c.nom;
        EXPECT_EQ(f.Valeur(u"SELECT EDITEE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 14"_s,
                           {{u"O"_s, ordanel}})
                      .toString(),
                  QString::fromLatin1(c.editee))
            << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
        EXPECT_EQ(messages.messages().size(), c.log.isEmpty() ? 0 : 1) << c.nom;
        if (!c.log.isEmpty()) {
            ASSERT_FALSE(journal.lignes().isEmpty()) << c.nom;
            EXPECT_TRUE(journal.lignes().constFirst().Texte.contains(c.log)) << c.nom;
        }
    }
}

} // namespace
