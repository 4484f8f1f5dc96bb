/*
 * Exercises the statement of lodging consumptions on the test database: the entry dialog, the list
 * window, the generated document and the mark left by printing. The EtatConso fixture creates an
 * establishment and its ordanel; Declarer and Periode write rows straight to the tables, and
 * Stockees reads back what the dialog stored. The dialog is built on a list window, so the list
 * has to be loaded first and refreshed when a case needs to edit what was written since. The
 * printing cases run on the demo agency with a recording printer instead.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "DetailEtatConso.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatConso.h"
#include "VisuEtatConsommation.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"
#include "support/ImpressionAgence.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QMenu>
#include <QTableView>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace, where QString is declared. With it, a failed comparison shows quoted text instead of
// a list of characters.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// Collects the text of one named item in document order, from the lines that show it. A shown but
// blank item gives an empty string, so the entries stay aligned with the printed rows: allocations
// of a lodging in service utility appear as an empty entry, not as a gap.
QStringList Textes(const QList<LigneLue>& lignes, const QString& nom) {
    QStringList textes;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(nom))
            textes << ligne.Texte(nom);
    return textes;
}

// An establishment of the test's own and its Ordanel, with the number of lodgings each case declares and
// the periods it states; the list window stands on them, not shown.
class EtatConso : public TestAvecBase {
protected:
    // The order matters: the ordanel is created for an establishment that must already have its
    // row, and the later helpers attach to the ordanel's identifier.
    void SetUp() override {
        TestAvecBase::SetUp();
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        ordanel = f.CreerOrdanel(etab);
    }
    // Both are globals that outlive the test. ControlesDeLaSaisie sets CodeMetropole to 'T' for
    // one case; left so, it would change the allocation check for the tests that follow.
    void TearDown() override {
        CodeMetropole = QLatin1Char('M');
        UtilisateurCourant = nullptr;
    }

    // Replaces the count, so a test may call it again between cases. The count also bounds the
    // lodging number: with 2 declared, the dialog refuses number 3.
    void Declarer(int logements) {
        f.Executer(u"UPDATE ORDANELS SET LOGEMENTS_OCCUPES = :N WHERE ORDANEL_ID = :O"_s,
                   {{u"N"_s, logements}, {u"O"_s, ordanel}});
    }
    // Inserts directly, without the dialog's checks, so the caller is responsible for consistent
    // data. `nature` is the stored code, which starts at 1, whereas the dialog's combo index
    // starts at 0. Amounts travel as text, so no binary rounding occurs on the way to the column.
    int Periode(int numero, const char* beneficiaire, QDate debut, QDate fin, const char* consommations,
                int nature, const char* allocations, const char* remboursement = "") {
        const int id = FixtureComptable::NouvelId();
        f.Inserer(u"LOGEMENTS"_s, {{u"LOGEMENT_ID"_s, id},
                                   {u"ORDANEL_ID"_s, ordanel},
                                   {u"NUMERO"_s, numero},
                                   {u"BENEFICIAIRE"_s, QString::fromUtf8(beneficiaire)},
                                   {u"QUALITE_BENEFICIAIRE"_s, u"Professeur"_s},
                                   {u"DEBUT_OCCUPATION"_s, debut},
                                   {u"FIN_OCCUPATION"_s, fin},
                                   {u"CONSOMMATIONS"_s, QString::fromLatin1(consommations)},
                                   {u"NATURE_CONCESSION"_s, nature},
                                   {u"ALLOCATIONS"_s, QString::fromLatin1(allocations)},
                                   {u"REMBOURSEMENT"_s, QString::fromUtf8(remboursement)}});
        return id;
    }
    // "number beneficiary start-end consumptions nature allocations reimbursement" of every stored period.
    QStringList Stockees() {
        // GROUP_CONCAT gives NULL when there is no row; that becomes an empty string, and
        // SkipEmptyParts turns it into an empty list. The explicit ordering by number and start
        // date makes two snapshots comparable whatever the insertion order. Amounts come back with
        // four decimals, as in "150.0000".
        return f
            .Valeur(
                u"SELECT GROUP_CONCAT(CONCAT_WS(' ', NUMERO, BENEFICIAIRE, CONCAT(DEBUT_OCCUPATION, '/',"
                u" FIN_OCCUPATION), CONSOMMATIONS, NATURE_CONCESSION, ALLOCATIONS, REMBOURSEMENT)"
                u" ORDER BY NUMERO, DEBUT_OCCUPATION SEPARATOR '|') FROM LOGEMENTS WHERE ORDANEL_ID = :O"_s,
                {{u"O"_s, ordanel}})
            .toString()
            .split(u'|', Qt::SkipEmptyParts);
    }
    // The establishment is entered before the window is built, and the mode is set before the data
    // is loaded. The caller must keep the returned pointer alive as long as a dialog built on it.
    std::unique_ptr<TfrmEtatConsommation> Liste(TFormMode droit = fmReadWrite) {
        f.Entrer(etab);
        auto liste = std::make_unique<TfrmEtatConsommation>();
        liste->setFormMode(droit);
        liste->RefreshData();
        return liste;
    }
    // A valid period of lodging 2 as the dialog holds it when adding; each case changes what it states.
    struct Saisie {
        QString numero = u"2"_s;
        QString nom = u"M. Paul Girard"_s;
        QString qualite = u"Intendant"_s;
        QDate debut = QDate(2016, 1, 1);
        QDate fin = QDate(2016, 12, 31);
        // 150 against allocations of 100 leaves an excess of 50, so this entry is valid only
        // because a reimbursement is given; a case that blanks the reimbursement alone is
        // therefore refused.
        const char* montant = "150";
        // Index in the combo box, with -1 for no choice. The stored code is one higher: index 0,
        // absolute necessity, is written as 1.
        int nature = 0;
        const char* allocations = "100";
        QString remboursement = u"OR n° 12 du 10/01/2017"_s;
    };
    static void Remplir(TfrmDetailEtatConso& detail, const Saisie& s) {
        detail.CedNumero->setText(s.numero);
        detail.CedNom->setText(s.nom);
        detail.CedQualite->setText(s.qualite);
        detail.dtpDebut->setDate(s.debut);
        detail.dtpFin->setDate(s.fin);
        detail.CedMontant->SetValue(M(s.montant));
        // Set before the allocations, because choosing a nature other than absolute necessity
        // clears and disables that field.
        detail.cbxNatConsess->setCurrentIndex(s.nature);
        detail.CedAllocations->SetValue(M(s.allocations));
        detail.CedRemboursement->setText(s.remboursement);
    }

    FixtureComptable f;
    QString etab;
    // Parent key of the lodging rows; 0 until SetUp has created the ordanel.
    int ordanel = 0;
};

// The checks of an entry, in their order, each with its message and the field it puts the focus on; lodging
// 1 is occupied from 1 January to 30 June, two lodgings are declared. Nothing refused is written; what is
// accepted is written at once and the dialog closes.
TEST_F(EtatConso, ControlesDeLaSaisie) {
    Declarer(2);
    Periode(1, "Mme Lucie Perrin", QDate(2016, 1, 1), QDate(2016, 6, 30), "300", 1, "400");
    const auto liste = Liste();
    struct Cas {
        const char* nom;
        // Applied to a fresh valid entry, so a refusal comes from what this function changed and
        // not from an earlier case.
        std::function<void(Saisie&)> changer;
        const char* message; // nullptr: accepted
        const char* champ;
        // 'M' by default; the one case with 'T' shows that nil allocations, refused under 'M' for
        // absolute necessity, are then accepted.
        QChar metropole = u'M';
    };
    const Cas cas[] = {
        {"sans numéro", [](Saisie& s) { s.numero.clear(); }, "Vous devez renseigner le numéro de logement.",
         "CedNumero"},
        {"logement au-delà du nombre déclaré", [](Saisie& s) { s.numero = u"3"_s; }, "Logement non autorisé.",
         "CedNumero"},
        {"sans bénéficiaire", [](Saisie& s) { s.nom = u"   "_s; },
         "Vous devez renseigner le nom du bénéficiaire.", "CedNom"},
        {"sans qualité", [](Saisie& s) { s.qualite.clear(); },
         "Vous devez renseigner la qualité du bénéficiaire.", "CedQualite"},
        {"début l'année précédente", [](Saisie& s) { s.debut = QDate(2015, 12, 31); },
         "La date doit appartenir à l'exercice du ordanel.", "dtpDebut"},
        {"période d'un jour",
         [](Saisie& s) {
             // The start must be strictly before the end: equal dates are refused even though both
             // lie in the year.
             s.debut = QDate(2016, 3, 15);
             s.fin = QDate(2016, 3, 15);
         },
         "La date de début doit être inférieure à la date de fin.", "dtpDebut"},
        {"fin avant le début",
         [](Saisie& s) {
             // Both dates stay within 2016, so the message about the year cannot come first and
             // hide the order check.
             s.debut = QDate(2016, 12, 31);
             s.fin = QDate(2016, 12, 30);
         },
         "La date de début doit être inférieure à la date de fin.", "dtpDebut"},
        {"chevauchement au dernier jour",
         [](Saisie& s) {
             // Both ends of a period count as occupied: the entry starts on 30 June, the last day
             // of the stored period, and that single shared day is enough to refuse it.
             s.numero = u"1"_s;
             s.debut = QDate(2016, 6, 30);
         },
         "Logement occupé à cette date.", "dtpDebut"},
        {"période qui englobe l'autre",
         [](Saisie& s) {
             // The entry, 1 January to 31 December, contains the stored 1 January to 30 June. A
             // check of the end date alone would miss it, since 31 December falls after the stored
             // period.
             s.numero = u"1"_s;
             s.debut = QDate(2016, 1, 1);
             s.fin = QDate(2016, 12, 31);
         },
         "Logement occupé à cette date.", "dtpDebut"},
        {"fin l'année suivante", [](Saisie& s) { s.fin = QDate(2017, 1, 1); },
         "La date doit appartenir à l'exercice du ordanel.", "dtpFin"},
        {"montant négatif", [](Saisie& s) { s.montant = "-0.01"; },
         "Le montant de la consommation doit être positif ou nul.", "CedMontant"},
        {"sans nature", [](Saisie& s) { s.nature = -1; }, "Vous devez renseigner la nature de concession.",
         "cbxNatConsess"},
        {"nécessité absolue sans allocations", [](Saisie& s) { s.allocations = "0"; },
         "Vous devez renseigner les allocations.", "CedAllocations"},
        {"allocations sous le montant sans remboursement", [](Saisie& s) { s.remboursement = u"  "_s; },
         "Vous devez saisir les références et la date du remboursement.", "CedRemboursement"},
        {"utilité de service sans remboursement",
         [](Saisie& s) {
             // Outside absolute necessity no allocation offsets the consumption, so 120 with 0
             // allocated calls for a reimbursement. The free lodging further down shows the
             // reverse: a consumption of 0 needs none.
             s.nature = 1;
             s.allocations = "0";
             s.montant = "120";
             s.remboursement.clear();
         },
         "Vous devez saisir les références et la date du remboursement.", "CedRemboursement"},
        // Accepted.
        {"le lendemain de l'autre période",
         [](Saisie& s) {
             // Counterpart of the refused 30 June: 1 July is the first free day of lodging 1.
             s.numero = u"1"_s;
             s.debut = QDate(2016, 7, 1);
         },
         nullptr, nullptr},
        {"les mêmes dates pour un autre logement", [](Saisie& s) { s.debut = QDate(2016, 6, 30); }, nullptr,
         nullptr},
        {"allocations au-delà du montant sans remboursement",
         [](Saisie& s) {
             // 200 covers the 150 consumed, so nothing is in excess and the reimbursement may stay
             // empty.
             s.allocations = "200";
             s.remboursement.clear();
         },
         nullptr, nullptr},
        {"allocations nulles outre-mer", [](Saisie& s) { s.allocations = "0"; }, nullptr, nullptr, u'T'},
        {"libre, sans consommation",
         [](Saisie& s) {
             s.nature = 3;
             s.allocations = "0";
             s.montant = "0";
             s.remboursement.clear();
         },
         nullptr, nullptr},
    };
    // One snapshot serves the whole loop, because refused entries write nothing and accepted ones
    // are deleted at the end of their turn.
    const QStringList avant = Stockees();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Set on each turn, before the dialog exists, so the 'T' case does not carry over to the
        // one after it.
        CodeMetropole = c.metropole;
        EnregistreurMessages messages;
        TfrmDetailEtatConso detail(liste.get());
        detail.setFormAcces(fmAjout);
        detail.AppliquerFormAcces();
        detail.show();
        Saisie saisie;
        c.changer(saisie);
        Remplir(detail, saisie);
        detail.btOk->click();
        EXPECT_FALSE(dmMain->EnTransaction());
        if (c.message) {
            // Comparing the whole list proves that the first failed check stops the others: one
            // message, not several.
            EXPECT_EQ(messages.textes(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(detail.ModalResult(), mrNone);
            // focusWidget() gives the child that holds the focus inside the dialog even when the
            // window is not active, so the check does not depend on the desktop. The assertion
            // stops the test before a null pointer is used.
            ASSERT_NE(detail.focusWidget(), nullptr);
            EXPECT_EQ(detail.focusWidget()->objectName(), QString::fromLatin1(c.champ));
            EXPECT_EQ(Stockees(), avant);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(detail.ModalResult(), mrOk);
            EXPECT_GT(detail.Consommation().Identifiant, 0);
            EXPECT_EQ(Stockees().size(), avant.size() + 1);
            // Without this deletion the accepted cases would collide: lodging 2 saved from 30 June
            // to 31 December would make the next case, lodging 2 for the whole year, overlap and
            // be refused.
            f.Executer(u"DELETE FROM LOGEMENTS WHERE LOGEMENT_ID = :L"_s,
                       {{u"L"_s, detail.Consommation().Identifiant}});
        }
        detail.hide();
    }
}

// Adding starts on the whole year; "Appliquer" writes and asks for a further entry, OK writes and stops. A
// change keeps the entry's own period out of the overlap check and writes every field; allocations follow
// the nature (disabled and cleared for any other than absolute necessity). A write the server refuses is
// reported and logged, rolled back, and leaves the dialog open with what was typed.
TEST_F(EtatConso, AjoutModificationEtEcritureRefusee) {
    Declarer(2);
    const auto liste = Liste();
    EnregistreurMessages messages;
    {
        TfrmDetailEtatConso detail(liste.get());
        detail.setFormAcces(fmAjout);
        detail.AppliquerFormAcces();
        detail.show();
        EXPECT_EQ(detail.dtpDebut->date(), QDate(2016, 1, 1));
        EXPECT_EQ(detail.dtpFin->date(), QDate(2016, 12, 31));
        EXPECT_TRUE(detail.BtAppliquer->isVisible());
        Saisie saisie;
        // Lodging 1 from 1 January to 31 August, which leaves room for the second entry to begin
        // on 1 September.
        saisie.numero = u"1"_s;
        saisie.fin = QDate(2016, 8, 31);
        Remplir(detail, saisie);
        detail.BtAppliquer->click();
        EXPECT_EQ(detail.ModalResult(), mrOk);
        // Both buttons close with mrOk; this flag is what tells the caller to open another entry.
        EXPECT_TRUE(detail.SaisieSuivante());
    }
    {
        TfrmDetailEtatConso detail(liste.get());
        detail.setFormAcces(fmAjout);
        detail.AppliquerFormAcces();
        detail.show();
        Saisie saisie;
        saisie.numero = u"1"_s;
        saisie.nom = u"Mme Anne Vidal"_s;
        // The end is left at 31 December by Saisie, so the two periods of lodging 1 follow each
        // other without a shared day.
        saisie.debut = QDate(2016, 9, 1);
        saisie.nature = 1;
        saisie.allocations = "0";
        Remplir(detail, saisie);
        detail.btOk->click();
        EXPECT_EQ(detail.ModalResult(), mrOk);
        EXPECT_FALSE(detail.SaisieSuivante());
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    // The expected codes show the shift between combo and table: indexes 0 and 1 are stored as 1
    // and 2.
    EXPECT_EQ(Stockees(),
              (QStringList{u"1 M. Paul Girard 2016-01-01/2016-08-31 150.0000 1 100.0000 OR n° 12 du "
                           u"10/01/2017"_s,
                           u"1 Mme Anne Vidal 2016-09-01/2016-12-31 150.0000 2 0.0000 OR n° 12 du "
                           u"10/01/2017"_s}));

    // The first period stretched by a month on its own dates, its nature changed: the allocations go.
    liste->RefreshData();
    // The dialog edits the list's current row. The list was loaded while the table was empty,
    // hence the refresh before moving to row 0.
    liste->dsGrilleVisu->AllerA(0);
    {
        TfrmDetailEtatConso detail(liste.get());
        detail.setFormAcces(fmModification);
        detail.AppliquerFormAcces();
        detail.show();
        EXPECT_FALSE(detail.BtAppliquer->isVisible());
        EXPECT_EQ(detail.CedNom->text(), u"M. Paul Girard"_s);
        EXPECT_TRUE(detail.CedAllocations->isEnabled());
        EXPECT_EQ(detail.CedAllocations->GetValue(), M("100"));
        // The start moves from 1 January to 1 February, inside the period's own stored dates, so
        // the save can succeed only if the overlap check ignores the row being edited.
        detail.dtpDebut->setDate(QDate(2016, 2, 1));
        // The two expectations below come before the click on OK: the field is disabled and zeroed
        // by the change of selection itself, not by the save. Index 2 is then stored as 3.
        detail.cbxNatConsess->setCurrentIndex(2);
        EXPECT_FALSE(detail.CedAllocations->isEnabled());
        EXPECT_EQ(detail.CedAllocations->GetValue(), M("0"));
        detail.btOk->click();
        EXPECT_EQ(detail.ModalResult(), mrOk);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(Stockees().first(), u"1 M. Paul Girard 2016-02-01/2016-08-31 150.0000 3 0.0000 OR n° 12 du "
                                  u"10/01/2017"_s);

    // Started after the successful saves, so the two lines expected below come from the refused
    // writes.
    EnregistreurJournal journal;
    const QStringList avant = Stockees();
    {
        // The trigger makes the server reject an otherwise valid INSERT, which is how the failure
        // is reached past the dialog's own checks. It is confined to this block, and the second
        // statement removes it.
        const ModificationTemporaire refus(
            u"CREATE TRIGGER essai_refus_logement BEFORE INSERT ON LOGEMENTS FOR EACH ROW"
            u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Logement refuse par le serveur'"_s,
            u"DROP TRIGGER IF EXISTS essai_refus_logement"_s);
        TfrmDetailEtatConso detail(liste.get());
        detail.setFormAcces(fmAjout);
        detail.AppliquerFormAcces();
        detail.show();
        // The unchanged default entry concerns lodging 2, which has no period yet, so it passes
        // the checks and the refusal comes from the server.
        Saisie saisie;
        Remplir(detail, saisie);
        // Both buttons are tried on the same dialog, so the second click also proves that it
        // remains usable after a failed write. The casts give the list a single element type.
        for (QAbstractButton* bouton : {static_cast<QAbstractButton*>(detail.btOk),
                                        static_cast<QAbstractButton*>(detail.BtAppliquer)}) {
            messages.vider();
            bouton->click();
            EXPECT_EQ(detail.ModalResult(), mrNone);
            // Still -1: a rolled-back write must not leave the dialog holding the key of a row
            // that does not exist.
            EXPECT_EQ(detail.Consommation().Identifiant, -1);
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().first().texte.contains(u"Logement refuse par le serveur"_s));
            EXPECT_FALSE(dmMain->EnTransaction());
            EXPECT_EQ(detail.CedNom->text(), u"M. Paul Girard"_s);
        }
    }
    EXPECT_EQ(Stockees(), avant);
    ASSERT_EQ(journal.lignes().size(), 2);
    // One line per click, in click order, each naming the handler of the button that was pressed.
    EXPECT_EQ(journal.lignes().first().Emplacement, u"TfrmDetailEtatConso.btOkClick"_s);
    EXPECT_EQ(journal.lignes().last().Emplacement, u"TfrmDetailEtatConso.btAppliquerClick"_s);
}

// The list's actions by the declared count and the rights; "Editer" refuses while a declared lodging has
// no entry (message 801), and a deletion asks first.
TEST_F(EtatConso, ListeEtCompletude) {
    struct Cas {
        const char* nom;
        int declares;
        QList<int> numeros;
        TFormMode droit;
        bool ajouter;
        bool modifier;
        // True when each declared number has at least one period. With none declared nothing can
        // be missing, so the first case is complete and opens the preview.
        bool complet;
    };
    // In the third case three periods stand for two lodgings: completeness looks at the numbers
    // covered and not at the row count, since 3 rows against 2 declared still passes.
    const Cas cas[] = {
        {"aucun logement déclaré", 0, {}, fmReadWrite, false, false, true},
        {"deux déclarés, un saisi", 2, {1}, fmReadWrite, true, true, false},
        {"deux déclarés, deux saisis", 2, {1, 2, 2}, fmReadWrite, true, true, true},
        {"lecteur", 2, {1, 2}, fmReadOnly, false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        f.Executer(u"DELETE FROM LOGEMENTS WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
        Declarer(c.declares);
        // Each period gets its own month, from the 1st to the 28th, so the two periods of lodging
        // 2 fall in February and March and do not overlap.
        int mois = 1;
        for (const int numero : c.numeros) {
            Periode(numero, "Mme Lucie Perrin", QDate(2016, mois, 1), QDate(2016, mois, 28), "10", 2, "0",
                    "OR 1");
            ++mois;
        }
        f.Entrer(etab);
        CadreMdi cadre;
        EnregistreurMessages messages;
        OuvrirEtatConsommation(u"Etat des consommations"_s, c.droit);
        auto* liste = ChercherVisu<TfrmEtatConsommation>();
        ASSERT_NE(liste, nullptr);
        EXPECT_EQ(liste->edEtablissement->text().startsWith(etab + u" - "_s), true);
        EXPECT_EQ(liste->DBGrid_VisuListe->model()->rowCount(), c.numeros.size());
        EXPECT_EQ(liste->ActionAjouter->isEnabled(), c.ajouter);
        EXPECT_EQ(liste->ActionModifier->isEnabled(), c.modifier);
        // Viewing depends on there being a row, not on the right to write: the read-only case has
        // it enabled.
        EXPECT_EQ(liste->ActionVisualiser->isEnabled(), !c.numeros.isEmpty());
        // Printing stays enabled even when the entries are incomplete; the refusal comes as a
        // message when the action runs.
        EXPECT_TRUE(liste->ActionImprimer->isEnabled());
        EXPECT_TRUE(liste->mmSelection->menuAction()->isEnabled());
        // A waiter for a preview that never comes would catch the next case's.
        const auto apercu = c.complet ? PendantLApercu([](TfrmApercuRapport&) {}) : nullptr;
        liste->ActionImprimerExecute();
        // Null for an incomplete statement, where the message is expected in place of the preview.
        if (apercu) {
            EXPECT_TRUE(*apercu);
        }
        EXPECT_EQ(messages.textes(),
                  c.complet ? QStringList()
                            : QStringList{u"Vous devez saisir les consommations pour tous les logements."_s});
        EXPECT_FALSE(dmMain->EnTransaction());
        if (c.modifier) {
            messages.vider();
            // The answers are used in order: the first deletion is declined and the row count
            // stays the same, the second is confirmed and removes one row.
            messages.repondre({mrNo, mrYes});
            liste->ActionSupprimerExecute();
            EXPECT_EQ(Stockees().size(), c.numeros.size());
            liste->ActionSupprimerExecute();
            EXPECT_EQ(messages.textes(), (QStringList{u"Confirmez-vous la suppression\u00a0?"_s,
                                                      u"Confirmez-vous la suppression\u00a0?"_s}));
            EXPECT_EQ(Stockees().size(), c.numeros.size() - 1);
            EXPECT_EQ(liste->DBGrid_VisuListe->model()->rowCount(), c.numeros.size() - 1);
        }
    }
}

// Piece 20 computed by hand: two periods of lodging 1 (absolute necessity with allocations 100 for 150,
// excess 50; then service utility), lodging 2 with allocations 200 for 150 (excess 0), lodging 3 free. One
// group of lines per lodging, closed by a rule; the notes at the end. Without any entry, the statement is
// "(ETAT NEANT)" on one page with one empty line.
TEST_F(EtatConso, LignesDeLaPiece) {
    Declarer(3);
    // Lodging 2 is inserted before lodging 1 so that the printed order proves a sort by number,
    // then by start date.
    Periode(2, "M. Paul Girard", QDate(2016, 1, 1), QDate(2016, 12, 31), "150", 1, "200");
    Periode(1, "Mme Lucie Perrin", QDate(2016, 1, 1), QDate(2016, 6, 30), "150", 1, "100", "OR n° 3");
    // 1234.5 checks the printed form as well, "1 234.50", with a thousands separator and two
    // decimals.
    Periode(1, "M. Éric Blanc", QDate(2016, 7, 1), QDate(2016, 12, 31), "1234.5", 2, "0", "OR n° 9");
    Periode(3, "Vacant", QDate(2016, 1, 1), QDate(2016, 12, 31), "0", 4, "0");
    f.Entrer(etab);
    TdmEtatConso piece;
    // Called with false, it prepares the piece without a preview; the pages are then generated
    // separately and read.
    piece.Imprimer(false);
    EXPECT_EQ(piece.ppmTitre->texte, u" ETAT DES CONSOMMATIONS AFFERENTES AUX CONCESSIONS DE LOGEMENT"_s);
    const TDocumentRapport document = piece.pprDocument.generer();
    const QList<LigneLue> lignes = LignesDocument(document);
    EXPECT_EQ(LigneOu(lignes, u"pplNumPiece"_s, u"20"_s).Page, 1);
    EXPECT_EQ(Textes(lignes, u"ppDBBeneficiaire"_s),
              (QStringList{u"Mme Lucie Perrin"_s, u"M. Éric Blanc"_s, u"M. Paul Girard"_s, u"Vacant"_s}));
    EXPECT_EQ(Textes(lignes, u"ppDBQualite"_s).size(), 4);
    EXPECT_EQ(Textes(lignes, u"ppDBDebut"_s),
              (QStringList{u"01/01/2016"_s, u"01/07/2016"_s, u"01/01/2016"_s, u"01/01/2016"_s}));
    EXPECT_EQ(Textes(lignes, u"ppDBFin"_s),
              (QStringList{u"30/06/2016"_s, u"31/12/2016"_s, u"31/12/2016"_s, u"31/12/2016"_s}));
    EXPECT_EQ(Textes(lignes, u"pplDu"_s).size(), 4);
    EXPECT_EQ(Textes(lignes, u"ppDBConsommations"_s),
              (QStringList{u"150.00"_s, u"1 234.50"_s, u"150.00"_s, u"0.00"_s}));
    EXPECT_EQ(Textes(lignes, u"ppDBNature"_s), (QStringList{u"NAS"_s, u"US"_s, u"NAS"_s, u"L"_s}));
    // Allocations and excess are printed for absolute necessity and left blank for the other
    // natures here.
    EXPECT_EQ(Textes(lignes, u"ppDBAllocations"_s),
              (QStringList{u"100.00"_s, QString(), u"200.00"_s, QString()}));
    // The excess is the consumption less the allocations, floored at zero: 150 - 100 gives 50.00,
    // while 150 - 200 gives 0.00 and not a negative amount.
    EXPECT_EQ(Textes(lignes, u"ppDBDepassement"_s),
              (QStringList{u"50.00"_s, QString(), u"0.00"_s, QString()}));
    EXPECT_EQ(Textes(lignes, u"ppDBRemboursement"_s),
              (QStringList{u"OR n° 3"_s, u"OR n° 9"_s, QString(), QString()}));
    // Counted over the placed items of each page. Four rows but three lodgings give three rules:
    // the two periods of lodging 1 share one.
    int regles = 0;
    for (const TPageRapport& page : document.pages)
        for (const TItemPlace& item : page.items)
            regles += item.nom == u"ppTraitLogement"_s;
    EXPECT_EQ(regles, 3);
    EXPECT_EQ(
        Textes(lignes, u"pplNote2"_s),
        QStringList{u"2 - NAS : Nécessité absolue de service, US : Utilité de service, COP : Convention "
                    u"d'occupation précaire, L : libre (non occupé)"_s});
    EXPECT_EQ(Textes(lignes, u"pplNote3"_s),
              QStringList{u"3 - joindre à cette pièce la délibération de la collectivité"_s});

    f.Executer(u"DELETE FROM LOGEMENTS WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
    // No lodging declared and no row left: the condition under which the title takes its nil
    // suffix.
    Declarer(0);
    TdmEtatConso neant;
    neant.Imprimer(false);
    EXPECT_EQ(neant.ppmTitre->texte,
              u" ETAT DES CONSOMMATIONS AFFERENTES AUX CONCESSIONS DE LOGEMENT (ETAT NEANT)"_s);
    const TDocumentRapport vide = neant.pprDocument.generer();
    EXPECT_EQ(vide.pages.size(), 1);
    const QList<LigneLue> lignesVides = LignesDocument(vide);
    EXPECT_TRUE(Textes(lignesVides, u"pplDu"_s).isEmpty());
    // A single blank entry, not an empty list: the beneficiary item is still placed on the empty
    // line, while pplDu is not shown at all.
    EXPECT_EQ(Textes(lignesVides, u"ppDBBeneficiaire"_s), QStringList{QString()});
    EXPECT_EQ(Textes(lignesVides, u"pplNote1"_s).size(), 1);
    EXPECT_FALSE(dmMain->EnTransaction());
}

// Piece 20 of the demo agency, printed from the list: only a complete print to a printer by a user with
// full rights marks it; the preparation for the complete edition never does. The demo's college has a
// declared lodging without an entry.
class EtatConsoImprime : public ImpressionAgence {};

// Each case sets the user, the preview, the click on print and the printer's outcome, then reads
// the mark of piece 20. The first four each lack one condition for the mark and expect "N"; the
// last meets them all and expects "O".
TEST_F(EtatConsoImprime, MarquageSelonLeNiveauEtLImprimante) {
    struct Cas {
        const char* nom;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool apercu;
        bool imprimer;
        // Outcome the recording printer is set to return. In the first two cases it says printed
        // although nothing is sent, which shows that the mark needs an actual print.
        TEtat issue;
        const char* editee;
    };
    const Cas cas[] = {
        {"préparation de l'édition complète", 1, false, false, TEtat::Imprime, "N"},
        {"aperçu refermé", 1, true, false, TEtat::Imprime, "N"},
        {"impression annulée", 1, true, true, TEtat::Annule, "N"},
        {"lecteur", 2, true, true, TEtat::Imprime, "N"},
        {"droits complets", 1, true, true, TEtat::Imprime, "O"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Preparer(c.utilisateur, c.issue);
        EnregistreurMessages messages;
        TdmEtatConso piece;
        const bool imprimer = c.imprimer;
        const auto vu = c.apercu ? PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            // When the case does not print, the callback does nothing and the preview closes
            // without a job.
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        })
                                 : nullptr;
        piece.Imprimer(c.apercu);
        // The waiter is armed before Imprimer and read after it returns; it is null when no
        // preview is asked for.
        if (vu) {
            EXPECT_TRUE(*vu);
        }
        EXPECT_EQ(piece.Lignes().size(), 4);
        EXPECT_EQ(Editee(u"20"_s), QString::fromLatin1(c.editee));
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_TRUE(messages.messages().isEmpty());
        // The read-only user's job does reach the printer, under the same document name; what that
        // user lacks is the mark. The size is asserted before the first job is read.
        if (c.imprimer && c.issue == TEtat::Imprime) {
            ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
            EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 20"_s);
        }
    }

    // The college: one of its two lodgings is entered.
    f.Entrer(u"0690003C"_s);
    TdmEtatConso college;
    // Asked directly on a new module, without preparing or printing the piece.
    EXPECT_FALSE(college.LogementsComplets());
}

} // namespace
