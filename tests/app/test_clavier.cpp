#include "About.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "ChaineSaisie.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "ParamAppli.h"
#include "ParamEtab.h"
#include "SelectEtab.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "connexion.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The control a focused widget belongs to, by its name (the line edit inside a date is the date).
QString NomDuChamp(const QWidget* widget) {
    while (widget &&
           (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

QString NomDuFocus() {
    return NomDuChamp(QApplication::focusWidget());
}

// Shows the form as its opener does and waits until it has the keyboard.
void Montrer(QWidget& form) {
    form.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// The fields that Tab goes through from the first focus, once round, by name.
QStringList ChaineTab(int maximum = 40) {
    QStringList chaine{NomDuFocus()};
    for (int i = 0; i < maximum && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString nom = NomDuFocus();
        if (nom == chaine.constFirst())
            break;
        chaine << nom;
    }
    return chaine;
}

struct CasFormulaire {
    const char* nom;
    std::function<std::unique_ptr<QWidget>()> creer;
    QString premierFocus;
    QStringList chaine;             // the Tab chain from the first focus, when the case fixes it
    QStringList lecturesSeules;     // read-only fields: never reached by Tab
    QStringList panneauxDesactives; // disabled panels: what they hold is disabled and looks it
};

// A session on the annex budget of the demo year, whose user is ADMIN.
class ClavierDesEcrans : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f.Entrer(QStringLiteral("0690004D"));
        utilisateur = std::make_unique<TUser>(1, QStringLiteral("ADMIN"), QStringLiteral("admin2016"));
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    void TearDown() override { UtilisateurCourant = nullptr; }

    FixtureComptable f;
    EnregistreurMessages messages;
    std::unique_ptr<TUser> utilisateur;
};

template <class T> std::function<std::unique_ptr<QWidget>()> Creer(std::function<void(T&)> preparer = {}) {
    return [preparer] {
        auto form = std::make_unique<T>();
        if (preparer)
            preparer(*form);
        return std::unique_ptr<QWidget>(std::move(form));
    };
}

std::function<void(TfrmParamEtab&)> EnMode(TFormAcces acces) {
    return [acces](TfrmParamEtab& form) {
        form.setFormAcces(acces);
        form.AppliquerFormAcces();
    };
}

// Each landed form opens on its first field the user can change, Tab goes from one such field to the next
// (never to a read-only one), and a disabled panel shows everything in it disabled.
TEST_F(ClavierDesEcrans, PremierFocusChaineTabEtPanneauxDesactives) {
    const CasFormulaire cas[] = {
        {"login, no name kept", Creer<Tfrmconnexion>(), QStringLiteral("cedUserName"), {}, {}, {}},
        {"login, name kept",
         Creer<Tfrmconnexion>(
             [](Tfrmconnexion& form) { form.cedUserName->setText(QStringLiteral("ADMIN")); }),
         QStringLiteral("cedPassword"),
         {},
         {},
         {}},
        {"establishment choice",
         Creer<TfrmSelectEtab>([](TfrmSelectEtab& form) {
             dmMain->AttacherConnexion(form.qrSelectEtab);
             dmMain->SelectRegie(form.qrSelectEtab);
             form.cbListeEtab->setListSource(&form.qrSelectEtab);
             form.cbListeEtab->setCurrentIndex(0);
         }),
         QStringLiteral("cbListeEtab"),
         {},
         {},
         {}},
        {"establishment settings",
         Creer<TfrmParamEtab>(EnMode(fmStandard)),
         QStringLiteral("dtpJustifInventaire"),
         {QStringLiteral("dtpJustifInventaire"), QStringLiteral("dtpDevCpteTitre"),
          QStringLiteral("dtpNominAgentCpta"), QStringLiteral("CedCautionnement"),
          QStringLiteral("CedLogement"), QStringLiteral("edSiret"), QStringLiteral("btOk"),
          QStringLiteral("btAnnuler")},
         {QStringLiteral("CedEtablissement")},
         {}},
        {"establishment settings, consultation",
         Creer<TfrmParamEtab>(EnMode(fmVisualisation)),
         QStringLiteral("btFermer"),
         {QStringLiteral("btFermer")},
         {},
         {QStringLiteral("PanelDetail")}},
        {"application settings",
         Creer<TfrmParamAppli>([](TfrmParamAppli& form) {
             form.AppliquerFormAcces();
             form.initialiser();
         }),
         QStringLiteral("pcParamAppli"),
         {},
         {QStringLiteral("CedFichierIni"), QStringLiteral("CedDateJour"), QStringLiteral("CedNom")},
         {QStringLiteral("pnGeneral")}},
        {"about box", Creer<TfrmAboutBox>(), QStringLiteral("OKButton"), {}, {}, {}},
    };
    for (const CasFormulaire& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::unique_ptr<QWidget> form = c.creer();
        Montrer(*form);
        EXPECT_EQ(NomDuFocus().toStdString(), c.premierFocus.toStdString());

        const QStringList chaine = ChaineTab();
        if (!c.chaine.isEmpty()) {
            EXPECT_EQ(chaine.join(u' ').toStdString(), c.chaine.join(u' ').toStdString());
        }
        for (const QString& nom : c.lecturesSeules) {
            EXPECT_FALSE(chaine.contains(nom)) << nom.toStdString();
            EXPECT_TRUE(EstLectureSeule(form->findChild<QWidget*>(nom))) << nom.toStdString();
        }
        for (const QWidget* champ : form->findChildren<QWidget*>()) {
            if (EstLectureSeule(champ) && !NomDuChamp(champ).isEmpty()) {
                EXPECT_FALSE(chaine.contains(NomDuChamp(champ))) << NomDuChamp(champ).toStdString();
            }
        }

        for (const QString& nom : c.panneauxDesactives) {
            const QWidget* panneau = form->findChild<QWidget*>(nom);
            ASSERT_NE(panneau, nullptr) << nom.toStdString();
            EXPECT_FALSE(panneau->isEnabled());
            int controles = 0;
            for (const QWidget* controle : panneau->findChildren<QWidget*>()) {
                if (!qobject_cast<const QLineEdit*>(controle) &&
                    !qobject_cast<const QAbstractButton*>(controle) &&
                    !qobject_cast<const QAbstractSpinBox*>(controle) &&
                    !qobject_cast<const QComboBox*>(controle))
                    continue;
                ++controles;
                EXPECT_FALSE(controle->isEnabled()) << NomDuChamp(controle).toStdString();
                // Drawn with the platform's disabled colours, which differ from the enabled ones.
                const QPalette plateforme = QApplication::palette(controle);
                for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::ButtonText})
                    EXPECT_EQ(controle->palette().color(QPalette::Disabled, role),
                              plateforme.color(QPalette::Disabled, role))
                        << NomDuChamp(controle).toStdString() << " " << role;
            }
            EXPECT_GT(controles, 0);
        }
        form->close();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// A date is one stop of the Tab chain: Tab leaves it from any of its sections, Shift+Tab goes back to the
// field before; inside it, the arrows and "/" go from the day to the month to the year.
TEST_F(ClavierDesEcrans, UneDateSeQuitteDUnSeulTab) {
    TfrmParamEtab form;
    form.AppliquerFormAcces();
    Montrer(form);
    QDateEdit* date = form.dtpDevCpteTitre;
    date->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(NomDuFocus(), QStringLiteral("dtpDevCpteTitre"));
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(NomDuFocus(), QStringLiteral("dtpNominAgentCpta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(NomDuFocus(), QStringLiteral("dtpDevCpteTitre"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(NomDuFocus(), QStringLiteral("dtpJustifInventaire"));

    // A date typed in full, with its separators.
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15/06/2016"));
    EXPECT_EQ(date->date(), QDate(2016, 6, 15));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(date->date(), QDate(2016, 6, 16));
    form.close();
}

} // namespace
