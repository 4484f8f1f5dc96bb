#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// An active window holding the control under test and a plain field beside it, so that the control can be
// entered and left as the user does it.
template <class Controle> class FenetreSaisie {
public:
    FenetreSaisie() : fenetre(std::make_unique<QWidget>()) {
        auto* disposition = new QVBoxLayout(fenetre.get());
        controle = new Controle(fenetre.get());
        autre = new QLineEdit(fenetre.get());
        disposition->addWidget(controle);
        disposition->addWidget(autre);
        fenetre->show();
        fenetre->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
        Quitter();
    }

    void Entrer() { controle->setFocus(Qt::TabFocusReason); }
    void Quitter() { autre->setFocus(Qt::TabFocusReason); }
    void Taper(const QString& texte) { QTest::keyClicks(controle, texte); }
    void Coller(const QString& texte) {
        QGuiApplication::clipboard()->setText(texte);
        QTest::keyClick(controle, Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<QWidget> fenetre;
    Controle* controle;
    QLineEdit* autre;
};
