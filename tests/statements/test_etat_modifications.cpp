#include "../wizards/support/BudgetEssai.h"
#include "EnregistreurMessages.h"
#include "EtatModifications.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmEtatModifications.h"
#include "support/DocumentLu.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// The statement of the modifications made to the budget on a small year: five general services (two
// pages), one special service, two capital services of types 'Z' and 'I' (one page), an initial budget and
// validated DBMs of every kind.
class EtatModifications : public TestAvecBase {
protected:
    FixtureComptable f;
    EnregistreurMessages messages;

    // An imputation of a service of the establishment (`utilisation` 'D' expenses, 'R' receipts).
    int Imputation(TBudgetEssai& budget, const QString& type, const QString& code, int ordre,
                   const QString& utilisation) {
        const int service = budget.Service(type, code, code, ordre, utilisation, "0");
        return budget.Imputation(service, utilisation + code, 0);
    }

    int Operation(const QString& origine, int imputation, const char* montant, const QString& sens) {
        const int operation = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("OPERATIONS"), {{QStringLiteral("OPERATION_ID"), operation},
                                                 {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                                 {QStringLiteral("ORIGINE"), origine},
                                                 {QStringLiteral("DATE_SAISIE"), QDate(2016, 1, 15)}});
        f.Inserer(QStringLiteral("LIGNES_OPERATIONS"),
                  {{QStringLiteral("LIGNE_OPERATION_ID"), FixtureComptable::NouvelId()},
                   {QStringLiteral("OPERATION_ID"), operation},
                   {QStringLiteral("IMPUTATION_ID"), imputation},
                   {QStringLiteral("MONTANT"), QString::fromLatin1(montant)},
                   {QStringLiteral("SENS"), sens}});
        return operation;
    }

    void Initial(int imputation, const char* montant) {
        Operation(QStringLiteral("I"), imputation, montant, QStringLiteral("E"));
    }

    // A DBM of that number and type, validated on `date` (not validated without one).
    int Dbm(int numero, const QString& type, const QDate& date) {
        const int dbm = FixtureComptable::NouvelId();
        f.Inserer(QStringLiteral("DBM"),
                  {{QStringLiteral("DBM_ID"), dbm},
                   {QStringLiteral("NUMERO"), numero},
                   {QStringLiteral("TYPE"), type},
                   {QStringLiteral("DATE_VALIDATION"), date.isValid() ? QVariant(date) : QVariant()},
                   {QStringLiteral("ETABLISSEMENT_ID"), m_etab}});
        return dbm;
    }

    // A line of the DBM with its operation code (1 opening, 2 reduction, 3 transfer origin, 4 transfer
    // destination, 11 initial budget), of direction 'E'.
    void Modification(int dbm, int code, int imputation, const char* montant) {
        const int operation = Operation(QStringLiteral("M"), imputation, montant, QStringLiteral("E"));
        f.Inserer(QStringLiteral("OPERATIONS_DBM"), {{QStringLiteral("OPERATION_ID"), operation},
                                                     {QStringLiteral("DBM_ID"), dbm},
                                                     {QStringLiteral("CODE_OPERATION_ID"), code},
                                                     {QStringLiteral("IO"), QStringLiteral("N")}});
    }

    void Construire() {
        TBudgetEssai budget(f);
        m_etab = budget.Etablissement();
        const auto imp = [&](const char* type, const char* code, int ordre, const char* utilisation) {
            return Imputation(budget, QLatin1String(type), QLatin1String(code), ordre,
                              QLatin1String(utilisation));
        };
        const int apD = imp("G", "AP", 1, "D"), apR = imp("G", "AP", 1, "R"), ve = imp("G", "VE", 2, "D"),
                  alo = imp("G", "ALO", 3, "D"), ms = imp("G", "MS", 4, "D"), rh = imp("G", "RH", 5, "D");
        const int srhD = imp("S", "SRH", 4, "D"), srhR = imp("S", "SRH", 4, "R");
        const int opc = imp("Z", "OPC", 6, "D"), inv = imp("I", "INV", 7, "D");
        for (const auto& [imputation, montant] :
             std::initializer_list<std::pair<int, const char*>>{{apD, "1000"},
                                                                {apR, "400"},
                                                                {ve, "200"},
                                                                {alo, "300"},
                                                                {ms, "50"},
                                                                {rh, "10"},
                                                                {srhD, "500"},
                                                                {srhR, "500"},
                                                                {opc, "100"},
                                                                {inv, "60"}})
            Initial(imputation, montant);

        const int v1 = Dbm(1, QStringLiteral("V"), QDate(2016, 3, 1));
        Modification(v1, 1, apD, "100");
        Modification(v1, 1, apR, "100");
        Modification(Dbm(10, QStringLiteral("V"), QDate(2016, 9, 1)), 1, ve, "20");
        // Number 2 in two decisions of other dates: a transfer away from AP, then an opening on AP.
        Modification(Dbm(2, QStringLiteral("V"), QDate(2016, 5, 2)), 3, apD, "30");
        Modification(Dbm(2, QStringLiteral("V"), QDate(2016, 5, 20)), 1, apD, "45");
        // A DO is listed with the DBMs submitted to the vote.
        Modification(Dbm(3, QStringLiteral("D"), QDate(2016, 10, 10)), 4, rh, "5");
        Modification(Dbm(-1, QStringLiteral("V"), QDate(2016, 11, 2)), 1, srhR, "70");
        Modification(Dbm(1, QStringLiteral("I"), QDate(2016, 4, 4)), 1, alo, "12");
        Modification(Dbm(1234, QStringLiteral("I"), QDate(2016, 12, 1)), 1, ve, "3");
        const int o1 = Dbm(1, QStringLiteral("O"), QDate(2016, 6, 6));
        Modification(o1, 1, opc, "8");
        Modification(o1, 2, inv, "6");
        // Left out: the initial budget's code, a DBM not validated.
        Modification(Dbm(5, QStringLiteral("V"), QDate(2016, 7, 7)), 11, ms, "999");
        Modification(Dbm(6, QStringLiteral("V"), QDate()), 1, ms, "777");
        f.Entrer(m_etab);
    }

    QString m_etab;
};

// A line as the expectations write it: page, type, kind, number, date, operation code, then each column's
// code with its credits and receipts ("-" for what is not set).
QStringList Decrire(const QList<TLigneEtatModif>& lignes) {
    QStringList texte;
    for (const TLigneEtatModif& l : lignes) {
        QStringList parts = {QString::number(l.NUM_PAGE),
                             l.TYPE_SERVICE,
                             l.VOTE_INFO,
                             l.NO_DBM,
                             l.DATE_VALID.toString(QStringLiteral("dd/MM")),
                             l.TYPE_OP ? QString::number(*l.TYPE_OP) : QString()};
        for (std::size_t c = 0; c < 4; ++c)
            parts << QStringLiteral("%1 %2/%3")
                         .arg(l.SCODE[c], l.CREDIT[c] ? l.CREDIT[c]->versTexte(2) : QStringLiteral("-"),
                              l.RECETTE[c] ? l.RECETTE[c]->versTexte(2) : QStringLiteral("-"));
        texte << parts.join(u'|');
    }
    return texte;
}

const QString Budget = QStringLiteral("Budget de l'exercice");
const QString Vote = QStringLiteral("DBM soumises au Vote du CA");
const QString Info = QStringLiteral("DBM pour Information du CA");
const QString Office = QStringLiteral("Inscriptions d'office");
const QString Generaux = QStringLiteral("SERVICES GENERAUX");

// By DBM: the five general services on two pages (four, then the fifth with the totals), numbers in text
// order (1, 10, 2), both decisions of number 2 counted (-30 + 45), the transfer away negative, the DBM of
// negative number as number 0, the number above 999 whole, the capital types 'Z' and 'I' on one page.
TEST_F(EtatModifications, ParDbm) {
    Construire();
    TdmEtatModifications etat;
    etat.Construire();
    const QString page0 = QStringLiteral("0|SERVICES GENERAUX|");
    const QString page1 = QStringLiteral("1|SERVICES GENERAUX|");
    const QString vides = QStringLiteral("| -/-| -/-");
    EXPECT_EQ(
        Decrire(etat.Lignes),
        QStringList({
            page0 + Budget +
                QStringLiteral("||||AP 1000.00/400.00|VE 200.00/0.00|ALO 300.00/0.00|MS 50.00/0.00"),
            page0 + Vote +
                QStringLiteral("|1|01/03||AP 100.00/100.00|VE 0.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
            page0 + Vote + QStringLiteral("|10|01/09||AP 0.00/0.00|VE 20.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
            page0 + Vote + QStringLiteral("|2|02/05||AP 15.00/0.00|VE 0.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
            page0 + Vote + QStringLiteral("|3|10/10||AP 0.00/0.00|VE 0.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
            page0 + Info + QStringLiteral("|1|04/04||AP 0.00/0.00|VE 0.00/0.00|ALO 12.00/0.00|MS 0.00/0.00"),
            page0 + Info +
                QStringLiteral("|1234|01/12||AP 0.00/0.00|VE 3.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
            page1 + Budget + QStringLiteral("||||RH 10.00/0.00") + vides +
                QStringLiteral("|TOTAUX 1560.00/400.00"),
            page1 + Vote + QStringLiteral("|1|01/03||RH 0.00/0.00") + vides +
                QStringLiteral("|TOTAUX 100.00/100.00"),
            page1 + Vote + QStringLiteral("|10|01/09||RH 0.00/0.00") + vides +
                QStringLiteral("|TOTAUX 20.00/0.00"),
            page1 + Vote + QStringLiteral("|2|02/05||RH 0.00/0.00") + vides +
                QStringLiteral("|TOTAUX 15.00/0.00"),
            page1 + Vote + QStringLiteral("|3|10/10||RH 5.00/0.00") + vides +
                QStringLiteral("|TOTAUX 5.00/0.00"),
            page1 + Info + QStringLiteral("|1|04/04||RH 0.00/0.00") + vides +
                QStringLiteral("|TOTAUX 12.00/0.00"),
            page1 + Info + QStringLiteral("|1234|01/12||RH 0.00/0.00") + vides +
                QStringLiteral("|TOTAUX 3.00/0.00"),
            QStringLiteral("2|SERVICES SPECIAUX|") + Budget + QStringLiteral("||||SRH 500.00/500.00") +
                vides + QStringLiteral("|TOTAUX 500.00/500.00"),
            QStringLiteral("2|SERVICES SPECIAUX|") + Vote + QStringLiteral("|0|02/11||SRH 0.00/70.00") +
                vides + QStringLiteral("|TOTAUX 0.00/70.00"),
            QStringLiteral("3|OPERATIONS EN CAPITAL|") + Budget +
                QStringLiteral("||||OPC 100.00/0.00|INV 60.00/0.00| -/-|TOTAUX 160.00/0.00"),
            QStringLiteral("3|OPERATIONS EN CAPITAL|") + Office +
                QStringLiteral("|1|06/06||OPC 8.00/0.00|INV -6.00/0.00| -/-|TOTAUX 2.00/0.00"),
        }))
        << Decrire(etat.Lignes).join(u'\n').toStdString();

    // The printed pages: one per page group; the footer sums each column over its group, none under a
    // column without service; number 0 prints blank; each kind once per run.
    etat.Preparer();
    const QList<LigneLue> lignes = LignesDocument(etat.pprDocument.generer());
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalCREDIT1"), QStringLiteral("15.00")).Page, 2);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalCREDIT4"), QStringLiteral("1 715.00")).Page, 2);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalRECETTE4"), QStringLiteral("500.00")).Page, 2);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalCREDIT1"), QStringLiteral("1 115.00")).Page, 1);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalRECETTE1"), QStringLiteral("570.00")).Page, 3);
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppTotalCREDIT2"), QStringLiteral("54.00")).Page, 4);
    int pages = 0, totauxCaches = 0, numerosVides = 0, votes = 0;
    for (const LigneLue& ligne : lignes) {
        pages = std::max(pages, ligne.Page);
        totauxCaches +=
            ligne.Montre(QStringLiteral("pplTotaux")) && !ligne.Montre(QStringLiteral("ppTotalCREDIT2"));
        numerosVides += ligne.Montre(QStringLiteral("ppDBNoDbm")) &&
                        ligne.Texte(QStringLiteral("ppDBNoDbm")).isEmpty() &&
                        ligne.Texte(QStringLiteral("ppDBVoteInfo")) != Budget;
        votes += ligne.Texte(QStringLiteral("ppDBVoteInfo")) == Vote;
    }
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(totauxCaches, 2); // the pages of RH and of SRH
    EXPECT_EQ(numerosVides, 1);
    EXPECT_EQ(votes, 3); // pages 1, 2 and 3
    EXPECT_EQ(
        LigneOu(lignes, QStringLiteral("ppDBTypeService"), QStringLiteral("OPERATIONS EN CAPITAL")).Page, 4);
    EXPECT_FALSE(LigneOu(lignes, QStringLiteral("ppDBTypeOp"), QStringLiteral("1")).Page > 0);
}

// By DBM and operation code: a line per code of each number, in text order, each with its own amounts.
TEST_F(EtatModifications, ParDbmEtTypeOperation) {
    Construire();
    TdmEtatModifications etat;
    etat.ParTypeOperation = true;
    etat.Construire();
    const QStringList lignes = Decrire(etat.Lignes);
    EXPECT_EQ(lignes.filter(QStringLiteral("0|SERVICES GENERAUX|") + Vote + QStringLiteral("|2|")),
              QStringList(
                  {QStringLiteral("0|SERVICES GENERAUX|") + Vote +
                       QStringLiteral("|2|02/05|1|AP 45.00/0.00|VE 0.00/0.00|ALO 0.00/0.00|MS 0.00/0.00"),
                   QStringLiteral("0|SERVICES GENERAUX|") + Vote +
                       QStringLiteral("|2|02/05|3|AP -30.00/0.00|VE 0.00/0.00|ALO 0.00/0.00|MS 0.00/0.00")}));
    EXPECT_EQ(
        lignes.filter(QStringLiteral("3|OPERATIONS EN CAPITAL|") + Office),
        QStringList({QStringLiteral("3|OPERATIONS EN CAPITAL|") + Office +
                         QStringLiteral("|1|06/06|1|OPC 8.00/0.00|INV 0.00/0.00| -/-|TOTAUX 8.00/0.00"),
                     QStringLiteral("3|OPERATIONS EN CAPITAL|") + Office +
                         QStringLiteral("|1|06/06|2|OPC 0.00/0.00|INV -6.00/0.00| -/-|TOTAUX -6.00/0.00")}));
    EXPECT_EQ(lignes.size(), 21);

    etat.Preparer();
    const QList<LigneLue> page = LignesDocument(etat.pprDocument.generer());
    EXPECT_EQ(LigneOu(page, QStringLiteral("ppDBTypeOp"), QStringLiteral("3")).Page, 1);
}

// Four services of a type: services 1 to 3, the fourth column empty, then the fourth with the totals.
TEST_F(EtatModifications, QuatreServicesSurDeuxPages) {
    TBudgetEssai budget(f);
    m_etab = budget.Etablissement();
    int ordre = 0;
    for (const char* code : {"A1", "A2", "A3", "A4"})
        Initial(Imputation(budget, QStringLiteral("G"), QLatin1String(code), ++ordre, QStringLiteral("D")),
                "10");
    f.Entrer(m_etab);
    TdmEtatModifications etat;
    etat.Construire();
    EXPECT_EQ(Decrire(etat.Lignes),
              QStringList({QStringLiteral("0|SERVICES GENERAUX|") + Budget +
                               QStringLiteral("||||A1 10.00/0.00|A2 10.00/0.00|A3 10.00/0.00| -/-"),
                           QStringLiteral("1|SERVICES GENERAUX|") + Budget +
                               QStringLiteral("||||A4 10.00/0.00| -/-| -/-|TOTAUX 40.00/0.00")}));
}

// The dialog: without any operation line it does not open and says so; a database failure while the
// statement is built is reported and leaves the dialog.
TEST_F(EtatModifications, Dialogue) {
    TBudgetEssai budget(f);
    f.Entrer(budget.Etablissement());
    EXPECT_EQ(OuvrirEtatModifications(), -1);
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Vous n'avez pas de modifications à éditer."));
    EXPECT_EQ(messages.unique().type, mtInformation);

    Construire();
    messages.vider();
    TfrmEtatModifications dialogue;
    EXPECT_TRUE(dialogue.ExisteModifications());
    EXPECT_TRUE(dialogue.rbParDBM->isChecked());
    {
        const ModificationTemporaire panne(QStringLiteral("RENAME TABLE DBM TO DBM_EN_PANNE"),
                                           QStringLiteral("RENAME TABLE DBM_EN_PANNE TO DBM"));
        dialogue.btnOKClick();
    }
    EXPECT_EQ(messages.unique().type, mtWarning);
    EXPECT_EQ(dialogue.ModalResult(), mrCancel);
}

} // namespace
