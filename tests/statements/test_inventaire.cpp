#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "DetailJustifInventaire.h"
#include "DetailLigneJustifInventaire.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmInventaireAppro.h"
#include "VisuInventaireAPPRO.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QRadioButton>
#include <QTableView>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// A detail form in the access mode, as its opener applies it.
void Appliquer(TfrmCModeleDetail& detail, TFormAcces mode) {
    detail.setFormAcces(mode);
    detail.AppliquerFormAcces();
}

// An establishment of the test's own with its year-end account, and stock accounts (numbers beginning
// with "3", authorised 'STOCK') whose balance the case writes against a suspense account.
class Inventaire : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        Creer();
    }
    void TearDown() override { UtilisateurCourant = nullptr; }

public:
    void Creer() {
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        ordanel = f.CreerOrdanel(etab);
        attente = f.Compte(etab, u"471"_s, f.CompteReference(u"471"_s));
        f.Entrer(etab);
    }

    // A stock account of the reference plan and the establishment's account of it, moved by one entry.
    int CompteStock(const QString& numero, const char* debit, const char* credit) {
        const int reference = f.CompteReference(numero, {}, {u"STOCK"_s});
        const int compte = f.Compte(etab, numero, reference);
        f.Ecriture(etab, u"OD"_s, {{compte, M(debit), M(credit)}, {attente, M(credit), M(debit)}});
        return reference;
    }

    int Ligne(int reference, const QString& designation, const char* valeur, const char* type = "H",
              const char* nombre = "0", const char* unitaire = "0", const QString& unite = {}) {
        const int id = FixtureComptable::NouvelId();
        f.Inserer(u"INVENTAIRES"_s, {{u"INVENTAIRE_ID"_s, id},
                                     {u"ETABLISSEMENT_ID"_s, etab},
                                     {u"COMPTE_REFERENCE_CG_ID"_s, reference},
                                     {u"DESIGNATION"_s, designation},
                                     {u"UNITE"_s, unite},
                                     {u"NOMBRE"_s, QString::fromLatin1(nombre)},
                                     {u"VALEUR_UNITAIRE"_s, QString::fromLatin1(unitaire)},
                                     {u"VALEUR_GLOBALE"_s, QString::fromLatin1(valeur)},
                                     {u"TYPE_JUSTIF"_s, QString::fromLatin1(type)}});
        return id;
    }

protected:
    // "designation type value" of the establishment's lines of the account, by designation.
    QStringList LignesStockees(int reference) {
        QStringList lignes;
        QSqlQuery requete(TestDatabase::session(u"essai-inventaire"_s));
        requete.prepare(u"SELECT DESIGNATION, TYPE_JUSTIF, VALEUR_GLOBALE, OBSERVATIONS FROM INVENTAIRES"
                        u" WHERE ETABLISSEMENT_ID = ? AND COMPTE_REFERENCE_CG_ID = ? ORDER BY DESIGNATION"_s);
        requete.addBindValue(etab);
        requete.addBindValue(reference);
        EXPECT_TRUE(requete.exec());
        while (requete.next())
            lignes << requete.value(0).toString() + u' ' + requete.value(1).toString() + u' ' +
                          Montant::depuisSql(requete.value(2)).versTexte(4) +
                          (requete.value(3).toString().isEmpty() ? QString()
                                                                 : u' ' + requete.value(3).toString());
        return lignes;
    }

    // The list's rows: number and "Justifié".
    static QList<QStringList> Grille(const TfrmVisuInventaireAPPRO& fenetre) {
        QList<QStringList> grille;
        const QAbstractItemModel* modele = fenetre.DBGrid_VisuListe->model();
        for (int r = 0; r < modele->rowCount(); ++r)
            grille << QStringList{modele->index(r, TfrmVisuInventaireAPPRO::ColCompte).data().toString(),
                                  modele->index(r, TfrmVisuInventaireAPPRO::ColJustifie).data().toString()};
        return grille;
    }

    void Utilisateur(int id, int profil) {
        f.Executer(u"DELETE FROM ACCEDE WHERE UTILISATEUR_ID = :U AND ETABLISSEMENT_ID = :E"_s,
                   {{u"U"_s, id}, {u"E"_s, etab}});
        f.Inserer(u"ACCEDE"_s,
                  {{u"UTILISATEUR_ID"_s, id}, {u"ETABLISSEMENT_ID"_s, etab}, {u"PROFIL_ID"_s, profil}});
        m_utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        m_utilisateur->ChargerDroits();
        UtilisateurCourant = m_utilisateur.get();
    }

    QString Piece11() {
        return f
            .Valeur(u"SELECT EDITEE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 13"_s,
                    {{u"O"_s, ordanel}})
            .toString();
    }

    FixtureComptable f;
    QString etab;
    int ordanel = 0;
    int attente = 0;
    std::unique_ptr<TUser> m_utilisateur;
};

// The list and its conformity rule. Each case is an establishment of its own: the accounts it lists
// (number of the reference plan, "Justifié"), and what "Editer" answers: the refusal, or the piece.
// An account whose balance came back to zero is not listed and loses its lines at the loading.
TEST_F(Inventaire, ListeEtConformite) {
    struct Cas {
        const char* nom;
        std::function<void(Inventaire&, QList<int>&)> preparer;
        QStringList justifies; // "Oui" or "" for each listed account, in number order
        QString refus;         // empty: the piece prints
        QString titre;
    };
    const QString titre = u"INVENTAIRE DES APPROVISIONNEMENTS STOCKES"_s;
    const Cas cas[] = {
        {"un justifié, un manquant",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "50", "0");
             t.Ligne(r[0], u"Farine"_s, "60");
             t.Ligne(r[0], u"Sucre"_s, "40");
         },
         {u"Oui"_s, QString()},
         u"Un compte n'est pas justifié. L'édition est impossible."_s,
         {}},
        {"deux manquants",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "50", "0")
               << t.CompteStock(u"33"_s, "20", "0");
             t.Ligne(r[0], u"Farine"_s, "100");
         },
         {u"Oui"_s, QString(), QString()},
         u"2 comptes ne sont pas justifiés. L'édition est impossible."_s,
         {}},
        {"un centime d'écart et un manquant",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "50", "0");
             t.Ligne(r[0], u"Farine"_s, "99.99");
         },
         {u"Oui"_s, QString()},
         u"Un compte présente un problème de justification. L'édition est impossible."_s,
         {}},
        {"lignes à zéro, solde créditeur",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "0", "25");
             t.Ligne(r[0], u"Farine"_s, "0");
             t.Ligne(r[1], u"Sucre"_s, "25");
         },
         {u"Oui"_s, u"Oui"_s},
         u"2 comptes présentent un problème de justification. L'édition est impossible."_s,
         {}},
        {"aucun justifié",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "50", "0");
         },
         {QString(), QString()},
         {},
         titre + u"  -  ETAT NEANT"_s},
        {"solde redevenu nul",
         [](Inventaire& t, QList<int>& r) {
             r << t.CompteStock(u"31"_s, "100", "0") << t.CompteStock(u"32"_s, "30", "30");
             t.Ligne(r[0], u"Farine"_s, "100");
             t.Ligne(r[1], u"Ancien stock"_s, "30");
         },
         {u"Oui"_s},
         {},
         titre},
    };
    for (const Cas& c : cas) {
        Creer();
        QList<int> references;
        c.preparer(*this, references);
        CadreMdi cadre;
        EnregistreurMessages messages;
        ASSERT_TRUE(OuvrirVisuInventaireAPPRO(u"Inventaire des approvisionnements"_s, fmReadWrite)) << c.nom;
        auto* fenetre = ChercherVisu<TfrmVisuInventaireAPPRO>();
        ASSERT_NE(fenetre, nullptr) << c.nom;
        QList<QStringList> attendue;
        for (int i = 0; i < c.justifies.size(); ++i)
            attendue << QStringList{f.NumeroReference(references.at(i)), c.justifies.at(i)};
        EXPECT_EQ(Grille(*fenetre), attendue) << c.nom;
        // The zero balance's lines went with the loading.
        if (references.size() == 2 && c.justifies.size() == 1) {
            EXPECT_TRUE(LignesStockees(references.at(1)).isEmpty()) << c.nom;
        }
        EXPECT_EQ(fenetre->ActionModifier->text(), u"&Justifier"_s) << c.nom;
        EXPECT_FALSE(fenetre->ActionAjouter->isVisible()) << c.nom;

        if (c.refus.isEmpty()) {
            const auto vu = PendantLApercu([](TfrmApercuRapport&) {});
            fenetre->ActionImprimerExecute();
            EXPECT_TRUE(*vu) << c.nom;
            EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
            EXPECT_EQ(fenetre->Module()->ppmTitre->texte, c.titre) << c.nom;
        } else {
            fenetre->ActionImprimerExecute();
            EXPECT_EQ(messages.textes(), QStringList{c.refus}) << c.nom;
        }
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
    }
}

// Justifier on an account whose balance came back to zero since the list was loaded: message 746, its
// lines deleted, the list reloaded without it.
TEST_F(Inventaire, JustifierUnSoldeDevenuNul) {
    const int reference = CompteStock(u"31"_s, "100", "0");
    Ligne(reference, u"Farine"_s, "100");
    CadreMdi cadre;
    EnregistreurMessages messages;
    ASSERT_TRUE(OuvrirVisuInventaireAPPRO(u"Inventaire"_s, fmReadWrite));
    auto* fenetre = ChercherVisu<TfrmVisuInventaireAPPRO>();
    ASSERT_EQ(Grille(*fenetre).size(), 1);
    f.Ecriture(etab, u"OD"_s,
               {{attente, M("100"), M("0")}, {f.Compte(etab, u"31B"_s, reference), M("0"), M("100")}});
    fenetre->ActionModifierExecute();
    EXPECT_EQ(messages.textes(),
              QStringList{u"Le compte n'est plus à justifier car son solde est devenu nul."_s});
    EXPECT_TRUE(LignesStockees(reference).isEmpty());
    EXPECT_TRUE(Grille(*fenetre).isEmpty());
    EXPECT_FALSE(fenetre->ActionModifier->isEnabled());
}

// The justification of an account of balance 100 whose lines total 80: the limits of the balance, the
// two kinds of line, a change of kind, a change of the remark only, a line added then deleted, all
// written together by OK.
TEST_F(Inventaire, Justification) {
    const int reference = CompteStock(u"31"_s, "100", "0");
    Ligne(reference, u"Conserves"_s, "30");
    const int farine = Ligne(reference, u"Farine"_s, "50", "G", "10", "5", u"sac"_s);
    CadreMdi cadre;
    ASSERT_TRUE(OuvrirVisuInventaireAPPRO(u"Inventaire"_s, fmReadWrite));
    auto* fenetre = ChercherVisu<TfrmVisuInventaireAPPRO>();
    EnregistreurMessages messages;
    TfrmDetailJustifInventaire compte(fenetre);
    Appliquer(compte, fmModification);
    EXPECT_EQ(compte.EdCompte->text(), f.NumeroReference(reference));
    EXPECT_EQ(compte.EdSolde->GetValue(), M("100"));
    EXPECT_EQ(compte.EdTotal->GetValue(), M("80"));
    ASSERT_EQ(compte.sgLignes->RowCount(), 3);
    EXPECT_EQ(compte.sgLignes->Cells(0, 2), u"Farine"_s);
    EXPECT_EQ(compte.sgLignes->Cells(2, 2), u"10.00"_s);
    EXPECT_EQ(compte.sgLignes->Cells(3, 2), u"5.000"_s);
    EXPECT_EQ(compte.sgLignes->Cells(4, 2), u"50.00"_s);

    // Whether the line was accepted; applied, the dialog is then ready for the next line.
    const auto ajouter = [&](const QString& designation, const char* valeur) {
        TfrmDetailLigneJustifInventaire ligne(&compte, fmAjout);
        Appliquer(ligne, fmAjout);
        const qsizetype avant = compte.Lignes().size();
        ligne.CedDesignation->setText(designation);
        ligne.CedValeurGlobale->SetValue(M(valeur));
        ligne.btAppliquerClick();
        const bool accepte = compte.Lignes().size() > avant;
        if (accepte) {
            EXPECT_TRUE(ligne.CedDesignation->text().isEmpty());
        }
        return accepte;
    };
    EXPECT_FALSE(ajouter(u"Sel"_s, "20.01"));
    EXPECT_EQ(messages.textes(),
              QStringList{u"Le total des justifications ne doit pas être supérieur au solde du compte."_s});
    messages.vider();
    EXPECT_FALSE(ajouter(QString(), "1"));
    EXPECT_EQ(messages.textes(), QStringList{u"Vous devez renseigner la désignation."_s});
    messages.vider();
    EXPECT_TRUE(ajouter(u"Sel"_s, "20"));
    EXPECT_EQ(compte.EdTotal->GetValue(), M("100"));

    // The line just added is deleted again: nothing of it reaches the database.
    compte.sgLignes->FocusCell(0, 4);
    ASSERT_EQ(compte.LigneCourante()->Designation, u"Sel"_s);
    messages.repondre({mrYes});
    compte.ActionSupprimer->trigger();
    EXPECT_EQ(messages.textes(), QStringList{u"Etes-vous sûr de vouloir supprimer cette opération\u00a0?"_s});
    messages.vider();
    EXPECT_EQ(compte.sgLignes->RowCount(), 3);
    EXPECT_EQ(compte.EdTotal->GetValue(), M("80"));

    // The flour counted again: 3 at 1.505 is 4.515, saved to the ten-thousandth.
    compte.sgLignes->FocusCell(0, 2);
    {
        TfrmDetailLigneJustifInventaire ligne(&compte, fmModification);
        Appliquer(ligne, fmModification);
        EXPECT_TRUE(ligne.rbDansKelm->isChecked());
        EXPECT_EQ(ligne.CedUnite->text(), u"sac"_s);
        // Changing the kind clears the values.
        ligne.rbHorsKelm->click();
        EXPECT_EQ(ligne.CedQuantite->GetValue(), M("0"));
        EXPECT_TRUE(ligne.CedUnite->text().isEmpty());
        ligne.rbDansKelm->click();
        ligne.CedUnite->setText(u"kg"_s);
        ligne.CedQuantite->SetValue(M("3"));
        ligne.CedValeurUnitaire->SetValue(M("1.505"));
        EXPECT_EQ(ligne.CedValeurTotale->text(), u"4.52"_s);
        ligne.btOkClick();
    }
    // The tins: only the remark changes. A validated line leaves the grid on its last row.
    compte.sgLignes->FocusCell(0, 1);
    {
        TfrmDetailLigneJustifInventaire ligne(&compte, fmModification);
        Appliquer(ligne, fmModification);
        ligne.CedObservations->setText(u"cave"_s);
        ligne.btOkClick();
    }
    EXPECT_EQ(compte.sgLignes->Row(), 2);
    // A line of 30 becomes 50: within the balance once the old value is taken off.
    compte.sgLignes->FocusCell(0, 1);
    {
        TfrmDetailLigneJustifInventaire ligne(&compte, fmModification);
        Appliquer(ligne, fmModification);
        ligne.CedValeurGlobale->SetValue(M("50"));
        ligne.btOkClick();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
    EXPECT_EQ(compte.EdTotal->GetValue(), M("54.52"));

    compte.btOkClick();
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(LignesStockees(reference), (QStringList{u"Conserves H 50.0000 cave"_s, u"Farine G 4.5150"_s}));
    EXPECT_EQ(
        f.Valeur(u"SELECT NOMBRE FROM INVENTAIRES WHERE INVENTAIRE_ID = :I"_s, {{u"I"_s, farine}}).toString(),
        u"3.0000"_s);

    // Viewed: the lines show, nothing can be added, modified or deleted.
    TfrmDetailJustifInventaire vue(fenetre);
    Appliquer(vue, fmVisualisation);
    EXPECT_EQ(vue.sgLignes->RowCount(), 3);
    for (QAction* action : {vue.ActionAjouter, vue.ActionModifier, vue.ActionSupprimer})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(vue.btOk->isHidden());
}

// Another user deleted a saved line while the dialog was open: OK answers message 240, nothing is
// written and the dialog shows what is stored now. A write that fails (the table is gone) is reported,
// keeps the dialog open with the user's lines, and succeeds once retried; the list that cannot be read
// is not opened, and the user is told.
TEST_F(Inventaire, ConcurrenceEtEchecDEcriture) {
    const int reference = CompteStock(u"31"_s, "100", "0");
    const int conserves = Ligne(reference, u"Conserves"_s, "30");
    Ligne(reference, u"Farine"_s, "50");
    const int vierge = CompteStock(u"32"_s, "40", "0");
    CadreMdi cadre;
    ASSERT_TRUE(OuvrirVisuInventaireAPPRO(u"Inventaire"_s, fmReadWrite));
    auto* fenetre = ChercherVisu<TfrmVisuInventaireAPPRO>();
    EnregistreurMessages messages;
    const auto ajouter = [](TfrmDetailJustifInventaire& compte, const QString& designation,
                            const char* valeur) {
        TfrmDetailLigneJustifInventaire ligne(&compte, fmAjout);
        ligne.CedDesignation->setText(designation);
        ligne.CedValeurGlobale->SetValue(M(valeur));
        ligne.btOkClick();
    };
    {
        TfrmDetailJustifInventaire compte(fenetre);
        Appliquer(compte, fmModification);
        ajouter(compte, u"Sel"_s, "20");
        f.Executer(u"DELETE FROM INVENTAIRES WHERE INVENTAIRE_ID = :I"_s, {{u"I"_s, conserves}});
        compte.btOkClick();
        EXPECT_EQ(
            messages.textes(),
            QStringList{u"Les informations que vous manipulez ont été modifiées par un autre utilisateur et "
                        u"ne peuvent pas être sauvegardées."_s});
        EXPECT_EQ(compte.ModalResult(), mrNone);
        EXPECT_EQ(compte.sgLignes->RowCount(), 2);
        EXPECT_EQ(compte.sgLignes->Cells(0, 1), u"Farine"_s);
        EXPECT_EQ(LignesStockees(reference), QStringList{u"Farine H 50.0000"_s});
    }

    messages.vider();
    fenetre->dsGrilleVisu->AllerA(1);
    {
        TfrmDetailJustifInventaire compte(fenetre);
        Appliquer(compte, fmModification);
        ASSERT_EQ(compte.EdCompte->text(), f.NumeroReference(vierge));
        ajouter(compte, u"Savon"_s, "15");
        ajouter(compte, u"Brosses"_s, "25");
        {
            EnregistreurJournal journal;
            const ModificationTemporaire sansTable(u"RENAME TABLE INVENTAIRES TO INVENTAIRES_ESSAI"_s,
                                                   u"RENAME TABLE INVENTAIRES_ESSAI TO INVENTAIRES"_s);
            compte.btOkClick();
            EXPECT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(compte.ModalResult(), mrNone);
            EXPECT_FALSE(dmMain->EnTransaction());
            ASSERT_EQ(journal.lignes().size(), 1);
            EXPECT_TRUE(journal.lignes().constFirst().Texte.contains(
                u"Une erreur est survenue lors de la validation des données."_s));
        }
        EXPECT_EQ(compte.sgLignes->RowCount(), 3);
        messages.vider();
        compte.btOkClick();
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_EQ(LignesStockees(vierge), (QStringList{u"Brosses H 25.0000"_s, u"Savon H 15.0000"_s}));
    }

    fenetre->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages.vider();
    const ModificationTemporaire sansTable(u"RENAME TABLE INVENTAIRES TO INVENTAIRES_ESSAI"_s,
                                           u"RENAME TABLE INVENTAIRES_ESSAI TO INVENTAIRES"_s);
    EXPECT_FALSE(OuvrirVisuInventaireAPPRO(u"Inventaire"_s, fmReadWrite));
    EXPECT_EQ(messages.messages().size(), 1);
}

// Two users justify the same account of balance 100 whose lines total 80, each adding lines that its own
// dialog accepts. The second to save after the other's save of the account is refused, with the
// concurrency message while the lines would still fit: two lines of 10 leave 90, two more leave 100,
// never 110. A line stored by another path after a reading is counted by the save itself, with message
// 745: the stored lines never exceed the balance.
TEST_F(Inventaire, DeuxUtilisateursNeDepassentJamaisLeSolde) {
    const int reference = CompteStock(u"31"_s, "100", "0");
    Ligne(reference, u"Conserves"_s, "30");
    Ligne(reference, u"Farine"_s, "50");
    InstallationEssai installation;
    const std::unique_ptr<TdmMain> autre = installation.OuvrirSession(u"Autre"_s);
    TdmMain* const principal = dmMain;
    // The other user's run: its own connection and journal.
    const auto chezLAutre = [&](const std::function<void()>& action) {
        dmMain = autre.get();
        try {
            action();
        } catch (...) {
            dmMain = principal;
            throw;
        }
        dmMain = principal;
    };
    TdmInventaireAPPRO mien;
    TdmInventaireAPPRO sien;
    // Both read, each adds a line of 10, the other saves first.
    const auto lireEtAjouter = [&](TdmInventaireAPPRO& module, const QString& designation) {
        QList<TLignesJustif> lignes = module.LireLignes(reference);
        TLignesJustif ligne;
        ligne.CompteReferenceId = reference;
        ligne.Designation = designation;
        ligne.ValeurGlobale = M("10");
        lignes << ligne;
        return lignes;
    };
    const auto deuxAjouts = [&](const QString& mienne, const QString& sienne) {
        QList<TLignesJustif> miennes = lireEtAjouter(mien, mienne);
        QList<TLignesJustif> siennes;
        chezLAutre([&] {
            siennes = lireEtAjouter(sien, sienne);
            sien.EnregistrerLignes(siennes);
        });
        mien.EnregistrerLignes(miennes);
    };
    EXPECT_THROW(deuxAjouts(u"Sel"_s, u"Sucre"_s), EConcurrence);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_THROW(deuxAjouts(u"Huile"_s, u"Riz"_s), Exception);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(LignesStockees(reference), (QStringList{u"Conserves H 30.0000"_s, u"Farine H 50.0000"_s,
                                                      u"Riz H 10.0000"_s, u"Sucre H 10.0000"_s}));

    // The flour counted at 40; then a line of 10 stored outside the dialog after its reading.
    QList<TLignesJustif> miennes = mien.LireLignes(reference);
    miennes[1].ValeurGlobale = M("40");
    miennes[1].Etat = TEtatLigneJustif::Modifiee;
    mien.EnregistrerLignes(miennes);
    miennes = lireEtAjouter(mien, u"Sel"_s);
    Ligne(reference, u"Huile"_s, "10");
    try {
        mien.EnregistrerLignes(miennes);
        ADD_FAILURE() << "the balance was exceeded";
    } catch (const EConcurrence&) {
        ADD_FAILURE() << "refused as a concurrent change";
    } catch (const Exception& erreur) {
        EXPECT_EQ(erreur.Message(),
                  u"Le total des justifications ne doit pas être supérieur au solde du compte."_s);
    }
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(LignesStockees(reference),
              (QStringList{u"Conserves H 30.0000"_s, u"Farine H 40.0000"_s, u"Huile H 10.0000"_s,
                           u"Riz H 10.0000"_s, u"Sucre H 10.0000"_s}));
}

// Piece 11 over several pages: two accounts, the first longer than a page. Each page but the one on which
// the lines end carries "A Reporter", the sum of the values printed so far, and the next page opens
// with the same amount as "Report". An account's number shows on its first line and on the first line
// of each page; each account closes on its subtotal beside its balance; zeros print blank and unit
// values with three decimals.
TEST_F(Inventaire, ReportsEntrePages) {
    const int premier = CompteStock(u"31"_s, "3030", "0");
    const int second = CompteStock(u"32"_s, "0", "210");
    // 3030 = 60 lines: 59 at 50.50 (twice 25.25) and one global value of 50.50.
    for (int i = 1; i < 60; ++i)
        Ligne(premier, u"Article %1"_s.arg(i, 2, 10, QLatin1Char('0')), "50.50", "G", "2", "25.25", u"kg"_s);
    Ligne(premier, u"Article 60"_s, "50.50");
    for (int i = 1; i <= 14; ++i)
        Ligne(second, u"Produit %1"_s.arg(i, 2, 10, QLatin1Char('0')), "15", "G", "4", "3.75", u"l"_s);
    TdmInventaireAPPRO module;
    ASSERT_TRUE(module.Imprimer(true));
    const TDocumentRapport document = module.pprDocument.generer();
    const QList<LigneLue> lignes = LignesDocument(document);
    ASSERT_GE(document.nombrePages(), 3);
    EXPECT_EQ(module.ppmTitre->texte, u"INVENTAIRE DES APPROVISIONNEMENTS STOCKES"_s);

    // Page by page: the values of its lines, its "Report" and its "A Reporter".
    QMap<int, Montant> valeurs;
    QMap<int, QString> reports;
    QMap<int, QString> aReporter;
    QMap<int, QStringList> numeros;
    QMap<int, int> premieresLignes;
    QStringList sousTotaux;
    QString totalGeneral;
    QString totalStocks;
    for (const LigneLue& ligne : lignes) {
        if (ligne.Montre(u"ppDBDesignation"_s)) {
            valeurs[ligne.Page] += TexteEnMontant(ligne.Texte(u"ppDBValeur"_s));
            numeros[ligne.Page] << ligne.Texte(u"ppvNumero"_s);
            if (ligne.Texte(u"ppDBDesignation"_s) == u"Article 60"_s) {
                EXPECT_TRUE(ligne.Texte(u"ppDBQuantite"_s).isEmpty());
                EXPECT_TRUE(ligne.Texte(u"ppDBUnitaire"_s).isEmpty());
            }
            if (ligne.Texte(u"ppDBDesignation"_s) == u"Article 01"_s) {
                EXPECT_EQ(ligne.Texte(u"ppDBUnitaire"_s), u"25.250"_s);
            }
        }
        if (ligne.Montre(u"pplMontantReport"_s))
            reports[ligne.Page] = ligne.Texte(u"pplMontantReport"_s);
        if (ligne.Montre(u"pplMontantAReporter"_s))
            aReporter[ligne.Page] = ligne.Texte(u"pplMontantAReporter"_s);
        if (ligne.Montre(u"pplSousTotal"_s))
            sousTotaux << ligne.Texte(u"pplMontantSousTotal"_s) + u" / "_s + ligne.Texte(u"pplSoldeCompte"_s);
        if (ligne.Montre(u"pplMontantTotalGeneral"_s)) {
            totalGeneral = ligne.Texte(u"pplMontantTotalGeneral"_s);
            totalStocks = ligne.Texte(u"pplMontantTotalComptesStock"_s);
        }
    }
    const int derniere = valeurs.lastKey();
    Montant cumul;
    for (auto page = valeurs.cbegin(); page != valeurs.cend(); ++page) {
        const int p = page.key();
        EXPECT_EQ(reports.value(p), p == 1 ? QString() : FormaterMontant(cumul)) << "page " << p;
        cumul += page.value();
        EXPECT_EQ(aReporter.value(p), p == derniere ? QString() : FormaterMontant(cumul)) << "page " << p;
        // The number on the page's first line, then only where the account changes.
        const QStringList& n = numeros.value(p);
        EXPECT_FALSE(n.first().isEmpty()) << "page " << p;
        EXPECT_LE(n.count(QString()), n.size() - 1);
        EXPECT_GE(n.count(QString()), n.size() - 2);
    }
    EXPECT_EQ(cumul, M("3240"));
    EXPECT_EQ(sousTotaux, (QStringList{u"3 030.00 / 3 030.00"_s, u"210.00 / 210.00"_s}));
    EXPECT_EQ(totalGeneral, u"3 240.00"_s);
    EXPECT_EQ(totalStocks, u"3 240.00"_s);
    // The second account is kept together, on a page of its own lines only after its separator.
    int pagesSecond = 0;
    for (const LigneLue& ligne : lignes)
        if (ligne.Montre(u"ppDBDesignation"_s) && ligne.Texte(u"ppDBDesignation"_s).startsWith(u"Produit"_s))
            pagesSecond |= 1 << ligne.Page;
    EXPECT_EQ(pagesSecond & (pagesSecond - 1), 0) << "the second account spans two pages";
}

// Without any line the piece still prints its page, headed "ETAT NEANT", and its totals hold nothing.
TEST_F(Inventaire, EtatNeant) {
    CompteStock(u"31"_s, "100", "0");
    TdmInventaireAPPRO module;
    ASSERT_TRUE(module.Imprimer(true));
    const TDocumentRapport document = module.pprDocument.generer();
    EXPECT_EQ(document.nombrePages(), 1);
    EXPECT_EQ(module.ppmTitre->texte, u"INVENTAIRE DES APPROVISIONNEMENTS STOCKES  -  ETAT NEANT"_s);
    const QList<LigneLue> lignes = LignesDocument(document);
    const LigneLue total = LigneOu(lignes, u"pplTotalGeneral"_s, u"Total Général"_s);
    ASSERT_FALSE(total.Textes.isEmpty());
    EXPECT_TRUE(total.Texte(u"pplMontantTotalGeneral"_s).isEmpty());
    EXPECT_FALSE(total.Montre(u"pplTotalComptesStock"_s));
    EXPECT_FALSE(LigneOu(lignes, u"pplNumPiece"_s, u"11"_s).Textes.isEmpty());
}

// Printed from its preview: marked only after a complete print to a printer by a user with full rights
// on the inventory; a marking whose commit fails is rolled back and reported, the piece left unmarked.
TEST_F(Inventaire, MarquageAuxDroitsComplets) {
    const int reference = CompteStock(u"31"_s, "100", "0");
    Ligne(reference, u"Farine"_s, "100");
    struct Cas {
        const char* nom;
        int profil; // 1 full rights, 2 read-only
        bool imprimer;
        TEtat issue;
        bool concurrence;
        const char* editee;
        int messages;
    };
    const Cas cas[] = {
        {"aperçu refermé", 1, false, TEtat::Imprime, false, "N", 0},
        {"imprimé dans un fichier", 1, true, TEtat::Fichier, false, "N", 0},
        {"lecteur", 2, true, TEtat::Imprime, false, "N", 0},
        {"marquage refusé", 1, true, TEtat::Imprime, true, "N", 1},
        {"droits complets", 1, true, TEtat::Imprime, false, "O", 0},
    };
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        Utilisateur(1, c.profil);
        imprimante.imprimante().reponse = {c.issue, {}};
        EnregistreurMessages messages;
        if (c.concurrence)
            f.Executer(u"UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1"_s);
        TdmInventaireAPPRO module;
        const bool imprimer = c.imprimer;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        EXPECT_EQ(module.Imprimer(false), !c.concurrence) << c.nom;
        f.Executer(u"UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"_s);
        EXPECT_TRUE(*vu) << c.nom;
        EXPECT_EQ(Piece11(), QString::fromLatin1(c.editee)) << c.nom;
        EXPECT_EQ(messages.messages().size(), c.messages) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
    }
    // A reader sees the accounts and may print, not justify.
    Utilisateur(1, 2);
    CadreMdi cadre;
    ASSERT_TRUE(OuvrirVisuInventaireAPPRO(u"Inventaire"_s, fmReadOnly));
    auto* fenetre = ChercherVisu<TfrmVisuInventaireAPPRO>();
    EXPECT_FALSE(fenetre->ActionModifier->isVisible() && fenetre->ActionModifier->isEnabled());
    EXPECT_TRUE(fenetre->ActionVisualiser->isEnabled());
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
}

} // namespace
