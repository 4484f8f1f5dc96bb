#pragma once

#include "Imprimante.h"
#include "PageRapport.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

// One page of the preview, painted at the zoom chosen.
class TVuePage final : public QWidget {
    Q_OBJECT
public:
    explicit TVuePage(QWidget* parent = nullptr);
    void afficher(const TPageRapport* page, double pixelsParMillimetre);

protected:
    void paintEvent(QPaintEvent* evenement) override;

private:
    const TPageRapport* m_page = nullptr;
    double m_pixelsParMillimetre = 1.0;
};

// The preview of a laid-out document: modal, maximised, with page navigation, zoom and printing. The
// user may print as often as he likes; what became of each job is reported to surImpression.
//
// Reading it from the keyboard or the wheel, wherever the focus is in the preview: PageDown shows the rest
// of the page, then the top of the next one; PageUp the way back (to the bottom of the previous page);
// Home and End the first and the last page; the wheel scrolls the page and, at its bottom (its top), goes
// on to the next page (the previous one).
class TfrmApercuRapport final : public QDialog {
    Q_OBJECT
public:
    TfrmApercuRapport(const TDocumentRapport& document, QWidget* parent = nullptr);

    std::function<void(const TResultatImpression&)> surImpression;

    // Shows the preview modally; returns when it is closed.
    void afficher(bool maximise = true);

    int pageCourante() const { return m_page; }
    void allerALaPage(int page);

    ~TfrmApercuRapport() override;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    // The preview's reading keys and wheel; true when the event was taken.
    bool Touche(const QKeyEvent& touche);
    bool Molette(const QWheelEvent& molette);
    void PageSuivante();
    void PagePrecedente();
    void imprimer();
    void actualiser();
    double zoom() const;

    const TDocumentRapport& m_document;
    int m_page = 0;
    TVuePage* m_vue = nullptr;
    QScrollArea* m_defilement = nullptr;
    QSpinBox* m_numeroPage = nullptr;
    QLabel* m_nombrePages = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_premiere = nullptr;
    QPushButton* m_precedente = nullptr;
    QPushButton* m_suivante = nullptr;
    QPushButton* m_derniere = nullptr;
    QPushButton* m_imprimer = nullptr;
    int m_molette = 0; // the wheel's turn at the end of a page, until it makes one notch
};
