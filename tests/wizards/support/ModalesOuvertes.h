#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// How many modal windows other than `fenetre` opened while `action` ran (a folder picker a key pressed
// by mistake, say); each is closed as soon as it shows.
inline int ModalesOuvertes(const QWidget& fenetre, const std::function<void()>& action) {
    int ouvertes = 0;
    QTimer fermeture;
    QObject::connect(&fermeture, &QTimer::timeout, [&] {
        QWidget* modale = QApplication::activeModalWidget();
        if (modale && modale != &fenetre) {
            ++ouvertes;
            modale->close();
        }
    });
    fermeture.start(0);
    action();
    return ouvertes;
}
