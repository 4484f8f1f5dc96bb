#include "VariationStock_Saisie.h"

#include "BitBtn.h"
#include "DetailVariationStock.h"
#include "ExpandButton.h"
#include "GestionMessages.h"
#include "NombreCurrency.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmVarStockEnCours.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace {

constexpr int AideSaisieVariations = 321;
const QString SuffixeSaisie = QStringLiteral("Saisie des variations de stock ");
const QString TexteGeneral = QStringLiteral(
    "Le total des variations pour le service général devrait être égal au total budgétaire pour le compte ");
const QString TexteSpecial = QStringLiteral(
    "Le total des variations pour le service spécial devrait être égal au total budgétaire pour le compte ");

TNombreCurrency* Total(const char* nom) {
    auto* total = new TNombreCurrency;
    total->setObjectName(QString::fromLatin1(nom));
    total->setReadOnly(true);
    total->setSigne(true);
    total->setFixedWidth(140);
    return total;
}

QLabel* Titre(const QString& texte) {
    auto* titre = new QLabel(texte);
    titre->setAlignment(Qt::AlignCenter);
    return titre;
}

} // namespace

TfrmVariationStock_Saisie::TfrmVariationStock_Saisie(std::unique_ptr<TTableVariations> table,
                                                     TListeReportC6 liste, QWidget* parent)
    : TfrmModeleVisu(parent), m_table(std::move(table)), m_liste(std::move(liste)) {
    setHelpContext(this, AideSaisieVariations);
    ActionImprimer->setText(QStringLiteral("Editer"));
    ActionImprimer->setToolTip(QStringLiteral("Editer"));
    ActionImprimer->setStatusTip(QStringLiteral("Editer la variation des stocks et en-cours"));
    ActionEnregistrer = new QAction(QStringLiteral("Enregistrer la saisie"), this);
    ActionEnregistrer->setObjectName(QStringLiteral("Enregistrer"));
    connect(ActionEnregistrer, &QAction::triggered, this,
            [this] { Proteger("EnregistrerClick", [this] { EnregistrerClick(); }); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionEnregistrer);
    PopupMenu->setObjectName(QStringLiteral("PopupVariation"));

    // The totals of each 603x account under the rows: budget totals, then the variations entered.
    auto* totaux = new QFrame(Contenu());
    totaux->setObjectName(QStringLiteral("pnTotaux"));
    auto* grille = new QGridLayout(totaux);
    grille->addWidget(Titre(QStringLiteral("Totaux budgétaires")), 0, 1, 1, 2);
    grille->addWidget(Titre(QStringLiteral("Totaux en cours")), 0, 3, 1, 2);
    for (int colonne = 1; colonne <= 4; ++colonne)
        grille->addWidget(
            Titre(colonne % 2 ? QStringLiteral("Service général") : QStringLiteral("Service spécial")), 1,
            colonne);
    Compte6_1 = new QLabel;
    Compte6_1->setObjectName(QStringLiteral("Compte6_1"));
    Compte6_2 = new QLabel;
    Compte6_2->setObjectName(QStringLiteral("Compte6_2"));
    nbcTotS61_G = Total("nbcTotS61_G");
    nbcTotS61_S = Total("nbcTotS61_S");
    nbcTotVar1G = Total("nbcTotVar1G");
    nbcTotVar1S = Total("nbcTotVar1S");
    nbcTotS62_G = Total("nbcTotS62_G");
    nbcTotS62_S = Total("nbcTotS62_S");
    nbcTotVar2G = Total("nbcTotVar2G");
    nbcTotVar2S = Total("nbcTotVar2S");
    const QList<QWidget*> lignes[] = {{Compte6_1, nbcTotS61_G, nbcTotS61_S, nbcTotVar1G, nbcTotVar1S},
                                      {Compte6_2, nbcTotS62_G, nbcTotS62_S, nbcTotVar2G, nbcTotVar2S}};
    for (int ligne = 0; ligne < 2; ++ligne)
        for (int colonne = 0; colonne < 5; ++colonne)
            grille->addWidget(lignes[ligne].at(colonne), ligne + 2, colonne);
    grille->setColumnStretch(5, 1);
    pnTotal->hide();
    Disposition()->addWidget(totaux);

    connect(dsGrilleVisu, &TSourceVisu::OnDataChange, this,
            [this] { Proteger("dsGrilleVisuDataChange", [this] { dsGrilleVisuDataChange(); }); });
    dsGrilleVisu->setDataSet(m_table.get());
}

TfrmVariationStock_Saisie::~TfrmVariationStock_Saisie() {
    dsGrilleVisu->setDataSet(nullptr);
}

void TfrmVariationStock_Saisie::ChargerVariationsSaisies() {
    const QHash<QString, QPair<Montant, Montant>> saisies = TdmCalculVariation::VariationsSaisies();
    for (int ligne = 0; ligne < m_table->rowCount(); ++ligne) {
        const auto saisie = saisies.constFind(m_table->Ligne(ligne).Numero);
        if (saisie != saisies.cend())
            m_table->EcrireVariations(ligne, saisie->first, saisie->second);
    }
}

void TfrmVariationStock_Saisie::RefreshData() {
    pnSelection->hide();
    ActionSupprimer->setVisible(false);
    const struct {
        const char* titre;
        int largeur;
    } colonnes[] = {{"Compte 3..", 150},
                    {"Libellé", 180},
                    {"Variation serv. général", 150},
                    {"Variation serv. spécial", 150},
                    {"Solde du compte", 150}};
    QHeaderView* entetes = DBGrid_VisuListe->horizontalHeader();
    for (int colonne = 0; colonne < 5; ++colonne) {
        DBGrid_VisuListe->setColumnWidth(colonne, colonnes[colonne].largeur);
        m_table->setHeaderData(colonne, Qt::Horizontal, QString::fromUtf8(colonnes[colonne].titre));
    }
    for (int colonne = TTableVariations::ColCompte6; colonne <= TTableVariations::ColServSpe; ++colonne)
        DBGrid_VisuListe->setColumnHidden(colonne, true);
    entetes->setDefaultAlignment(Qt::AlignCenter);
    setColumnToResize(TTableVariations::ColLibelle);
    FormResize();
    DBGrid_VisuListe->setFocus();
    CalculerTotaux(true);
    Compte6_1->setText(QStringLiteral("Compte : ") + m_compte1);
    const bool second = !m_compte2.isEmpty();
    if (second)
        Compte6_2->setText(QStringLiteral("Compte : ") + m_compte2);
    for (QWidget* controle :
         std::initializer_list<QWidget*>{Compte6_2, nbcTotS62_G, nbcTotS62_S, nbcTotVar2G, nbcTotVar2S})
        controle->setVisible(second);
}

void TfrmVariationStock_Saisie::CalculerTotaux(bool avecLibelles) {
    Montant generale1;
    Montant speciale1;
    Montant generale2;
    Montant speciale2;
    for (int ligne = 0; ligne < m_table->rowCount(); ++ligne) {
        const TLigneVariation& l = m_table->Ligne(ligne);
        if (ligne == 0)
            m_compte1 = l.NumeroCompte6;
        if (l.NumeroCompte6 == m_compte1) {
            generale1 += l.EG63M;
            speciale1 += l.ES63M;
            if (avecLibelles) {
                nbcTotS61_G->SetValue(l.ServGen);
                nbcTotS61_S->SetValue(l.ServSpe);
            }
        } else {
            generale2 += l.EG63M;
            speciale2 += l.ES63M;
            if (avecLibelles) {
                m_compte2 = l.NumeroCompte6;
                nbcTotS62_G->SetValue(l.ServGen);
                nbcTotS62_S->SetValue(l.ServSpe);
            }
        }
    }
    nbcTotVar1G->SetValue(generale1);
    nbcTotVar1S->SetValue(speciale1);
    nbcTotVar2G->SetValue(generale2);
    nbcTotVar2S->SetValue(speciale2);
}

void TfrmVariationStock_Saisie::Modify() {
    const int ligne = dsGrilleVisu->Courant();
    if (ligne < 0)
        return;
    const bool premier = m_table->Ligne(ligne).NumeroCompte6 == m_compte1;
    const Montant generale = (premier ? nbcTotVar1G : nbcTotVar2G)->GetValue();
    const Montant speciale = (premier ? nbcTotVar1S : nbcTotVar2S)->GetValue();
    m_modifiee = true;
    if (OuvrirDetailVariationStock(SuffixeSaisie, *m_table, ligne, generale, speciale))
        CalculerTotaux(false);
}

void TfrmVariationStock_Saisie::ControlerEcran() {
    const struct {
        TNombreCurrency* variations;
        TNombreCurrency* budget;
        const QString& texte;
        const QString& compte;
    } controles[] = {{nbcTotVar1G, nbcTotS61_G, TexteGeneral, m_compte1},
                     {nbcTotVar1S, nbcTotS61_S, TexteSpecial, m_compte1},
                     {nbcTotVar2G, nbcTotS62_G, TexteGeneral, m_compte2},
                     {nbcTotVar2S, nbcTotS62_S, TexteSpecial, m_compte2}};
    for (const auto& c : controles) {
        if (c.variations->GetValue() != c.budget->GetValue()) {
            AfficherMessage(c.texte + c.compte, mtWarning, mbOK);
            return;
        }
    }
}

void TfrmVariationStock_Saisie::Print() {
    try {
        ControlerEcran();
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, QStringLiteral("TfrmVariationStock_Saisie.ControlerEcran"), -1);
        return;
    }
    // A storing that fails is reported and leaves the entry on screen.
    TdmVarStockEnCours::EnregistrerVariations(m_modifiee, *m_table, m_liste);
    auto* piece = new TdmVarStockEnCours(this);
    piece->Initialiser(true, m_liste);
    close();
}

void TfrmVariationStock_Saisie::EnregistrerClick() {
    TdmVarStockEnCours::EnregistrerVariations(true, *m_table, m_liste);
}

void TfrmVariationStock_Saisie::dsGrilleVisuDataChange() {
    const bool vide = dsGrilleVisu->Courant() < 0;
    for (QAction* action : {ActionAjouter, ActionSupprimer, ActionVisualiser}) {
        action->setVisible(false);
        action->setEnabled(false);
    }
    ActionModifier->setEnabled(!vide);
    ActionImprimer->setEnabled(true);
}

void OuvrirVariationStock_Saisie(const QString& caption, TFormMode niveau,
                                 std::unique_ptr<TTableVariations> table, TListeReportC6 liste) {
    if (auto* ouverte = ChercherVisu<TfrmVariationStock_Saisie>()) {
        ouverte->Montrer();
        return;
    }
    auto* fenetre = static_cast<TfrmVariationStock_Saisie*>(InstallerVisuNormale(
        new TfrmVariationStock_Saisie(std::move(table), std::move(liste)), caption, niveau, {}));
    if (!fenetre)
        return;
    if (TdmModeleModule::ExisteDonnees(
            QStringLiteral("SELECT 1 FROM VARIATIONS_STOCKS_ENCOURS WHERE ETABLISSEMENT_ID = :E LIMIT 1"),
            {{QStringLiteral(":E"), EtablissementCourant->Id}}))
        fenetre->ChargerVariationsSaisies();
    fenetre->RefreshData();
    fenetre->FormActivate();
}
