#include "SaisieDates.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace {

class TSaisieDates final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::KeyPress)
            return false;
        QDateTimeEdit* date = ChampDate(objet);
        if (!date || date->isReadOnly())
            return false;
        const auto& touche = *static_cast<QKeyEvent*>(evenement);
        const bool pris = Touche(date, touche);
        // A digit that fills its section moves on to the next one by itself: a separator typed right after
        // it must not move once more.
        const bool chiffre = touche.text().size() == 1 && touche.text().at(0).isDigit();
        m_avantChiffre = chiffre ? date : nullptr;
        m_sectionAvantChiffre = chiffre ? date->currentSectionIndex() : -1;
        return pris;
    }

private:
    // The key goes to the field's line edit, which has the focus, then to the field.
    static QDateTimeEdit* ChampDate(QObject* objet) {
        if (auto* date = qobject_cast<QDateTimeEdit*>(objet))
            return date;
        return objet ? qobject_cast<QDateTimeEdit*>(objet->parent()) : nullptr;
    }

    bool Touche(QDateTimeEdit* date, const QKeyEvent& touche) {
        const Qt::KeyboardModifiers modificateurs = touche.modifiers() & ~Qt::KeypadModifier;
        const int derniere = date->sectionCount() - 1;
        switch (touche.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // From the last section (the first, going back) the field lets Tab go on to the next control.
            if (!(modificateurs & (Qt::ControlModifier | Qt::AltModifier)))
                date->setCurrentSectionIndex(
                    touche.key() == Qt::Key_Tab && !(modificateurs & Qt::ShiftModifier) ? derniere : 0);
            return false;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (modificateurs != Qt::NoModifier)
                return false;
            Selectionner(date, date->currentSectionIndex() + (touche.key() == Qt::Key_Right ? 1 : -1));
            return true;
        default:
            break;
        }
        if (modificateurs & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (EstSeparateur(date, touche.text())) {
            const bool dejaAvance =
                m_avantChiffre == date && date->currentSectionIndex() == m_sectionAvantChiffre + 1;
            if (!dejaAvance)
                Selectionner(date, date->currentSectionIndex() + 1);
            return true;
        }
        return false;
    }

    // A separator of the field's format, such as the "/" of a day-month-year date.
    static bool EstSeparateur(const QDateTimeEdit* date, const QString& texte) {
        if (texte.size() != 1 || texte.at(0).isLetterOrNumber() || texte.at(0).isSpace() ||
            texte.at(0) == QLatin1Char('\''))
            return false;
        return texte == QLatin1String("/") || date->displayFormat().contains(texte.at(0));
    }

    static void Selectionner(QDateTimeEdit* date, int section) {
        section = std::clamp(section, 0, date->sectionCount() - 1);
        date->setCurrentSectionIndex(section);
        date->setSelectedSection(date->sectionAt(section));
    }

    QPointer<QDateTimeEdit> m_avantChiffre; // the field the last key typed a digit into
    int m_sectionAvantChiffre = -1;         // and its section before that digit
};

} // namespace

void InstallerSaisieDates() {
    static QPointer<TSaisieDates> installee;
    if (installee || !qApp)
        return;
    installee = new TSaisieDates(qApp);
    qApp->installEventFilter(installee);
}
