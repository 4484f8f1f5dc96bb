#pragma once

#include "CEdit.h"
#include "CModeleDetailEditer.h"
#include "Exceptions.h"

#include <QString>
#include <QStringList>

// A detail screen with one typed edit (cedLibelle) on its input panel, built on any of the detail
// templates. It fills the edit on show as a screen loads its saved values; Valider answers `accepter`
// and counts the values it saved, or raises an Exception with `erreur` when it is not empty.
template <class Modele> class TDetailEssai : public Modele {
public:
    TDetailEssai() {
        cedLibelle = new TCEdit(this->PanelDetail);
        cedLibelle->setObjectName(QStringLiteral("cedLibelle"));
        cedLibelle->setGeometry(10, 10, 150, 21);
    }

    TCEdit* cedLibelle;
    bool accepter = true;
    QString erreur;
    int validations = 0;
    QStringList enregistres;

protected:
    void FormShow() override { this->initialiser(); }
    void initialiser() override { cedLibelle->setText(QStringLiteral("Valeur enregistrée")); }
    bool Valider() override {
        ++validations;
        if (!erreur.isEmpty())
            throw Exception(erreur);
        if (accepter)
            enregistres.append(cedLibelle->text());
        return accepter;
    }
};

using TfrmDetailEssai = TDetailEssai<TfrmCModeleDetail>;
using TfrmDetailAppliquerEssai = TDetailEssai<TfrmCModeleDetailAppliquer>;
using TfrmDetailEditerEssai = TDetailEssai<TfrmCModeleDetailEditer>;
