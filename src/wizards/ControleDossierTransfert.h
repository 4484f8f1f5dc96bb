#pragma once

#include <QString>

class QLineEdit;
class TFolderDialog;

// The checks of a folder that the user types or chooses for the files the application writes, on this
// system's folders (no drive letters, no floppy disk). Each check that refuses tells the user why.

// The longest folder text the wizards take (a folder chosen with "Parcourir" is put in whole).
constexpr int LongueurDossierMaximale = 110;

// At most LongueurDossierMaximale characters; otherwise "La taille du dossier de transfert ne doit pas
// dépasser 110 caractères !" and false.
bool ControlerLongueurDossier(const QString& dossier);

// The folder is an absolute path on a mounted, readable file system (message 754 otherwise); it gets its
// trailing '/'; when it does not exist the user is asked once whether to create it, and a folder that
// cannot be created is reported (and logged at `localisation`) rather than asked for again; last, a file
// of a fresh name must be creatable in it, or `ecritureImpossible` is shown. False when refused.
bool ControlerDossierTransfert(QString& dossier, const QString& localisation,
                               const QString& ecritureImpossible);

// True when a file can be created in the folder: one of a name that nothing else uses is created, then
// removed.
bool DossierInscriptible(const QString& dossier);

// "Parcourir": the folder dialog starts in the folder of the edit when it names one; a folder chosen
// replaces the edit's text (without its trailing '/': the checks add it); the edit takes the focus.
void ParcourirDossier(TFolderDialog& dialogue, QLineEdit& edit);
