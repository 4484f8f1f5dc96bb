#pragma once

#include "Montant.h"

#include <QString>
#include <QStringList>
#include <QtAlgorithms>

class QSqlQuery;
class QWidget;

// The small routines every screen and data module shares: amounts as text and back, tool-bar layout,
// export folders and drives, and a few choices. None keeps state beyond the session globals.

// ---- Amounts -------------------------------------------------------------------------------------------

// The amount with `NbDecimales` decimals (the database's number, once connected), '.' before them, a
// blank between groups of three digits and a minus sign for negatives: "-1 234 567.50". With a blank as
// thousands separator the text reads back exactly through TexteEnMontant.
QString FormaterMontant(const Montant& montant);
QString FormaterMontant(const Montant& montant, int decimales);

// Rounded to `decimales` decimals (at most 4, below 0 read as 0), half away from zero for both signs:
// -1.2375 gives -1.24 as 1.2375 gives 1.24.
Montant ArrondirMontant(int decimales, const Montant& montant);

// Keeps only the digits and the characters ',' '-' '.' of the text, in order; nothing left gives "0".
QString NettoyerNombre(const QString& texte);

// The amount that NettoyerNombre leaves of the text ('.' as decimal separator). A text that still reads
// as no amount (a ',' left in it, two signs...) raises EConvertError.
Montant TexteEnMontant(const QString& texte);

void AjouterMontant(Montant& total, const Montant& montant);

// ---- Tool bars ----------------------------------------------------------------------------------------
// A control's Tag is the dynamic property "Tag" (an integer, 0 when unset): the tool bars order their
// buttons by it. A speed button is a QToolButton; a flat one (auto-raise) is a separator.

int TagControle(const QWidget* controle);
void DefinirTag(QWidget* controle, int tag);

// Index, among the panel's own child widgets, of the first whose Tag is `tag`; -1 when none.
int IndexControleParTag(int tag, const QWidget* panneau);

// Lays the panel's visible speed buttons out from left to right in the order of their Tag (1 to the number
// of child widgets); a separator after a separator, or before any button, takes no room. Tops are kept.
// A child found by Tag that is not a speed button raises std::bad_cast.
void OrdonnerBoutons(QWidget* panneau);

// ---- Folders and drives -------------------------------------------------------------------------------
// Paths use '/'. There are no drive letters here: a "drive" is the file system that holds a path, so
// LecteurPret takes the path itself; EstLecteurA keeps its literal test and is false for every local path.

// True when the folder holds no entry at all; otherwise asks whether to empty it (Yes/No) and empties it
// on Yes. False when the user refuses or the folder cannot be emptied (reported to the user).
bool ControlerDisquetteVide(const QString& dossier);

// Deletes everything inside the folder (files, links, sub-folders and their content), stopping at the
// first failure: false then. A link is removed, never followed. An empty path or the root of a file
// system is refused (false, nothing deleted).
bool ViderRepertoire(const QString& dossier);

// Appends '/' unless the path already ends with one; an empty path gives "/".
QString AjouterBackslash(const QString& chemin);

// The establishment's export folder: DossierTransfert, "/tavo/" and the identifier in lower case.
// An identifier that is not made only of letters, digits, '-' and '_' raises Exception: it would name a
// folder elsewhere.
QString CheminDossierEtab(const QString& etablissementId);

// True when the file system that holds the path (or its nearest existing parent folder) is mounted and
// readable; false for a path that begins with a drive letter ("A:"), since there is no such drive.
bool LecteurPret(const QString& chemin);

// True when the path begins with exactly "A:" (upper-case A only).
bool EstLecteurA(const QString& chemin);

// ---- Forms --------------------------------------------------------------------------------------------

// Every date edit of the form takes the run's short date format, except those set to show the long date
// of their locale.
void AppliquerFormatDate(QWidget* formulaire);

// ---- Texts --------------------------------------------------------------------------------------------

// Nine groups joined by one blank: characters 1-4, 5-8, ..., 29-32 and 33-34; groups beyond the end of the
// text are empty, so there are always eight blanks.
QString FormaterIBAN(const QString& iban);

QString ChoixTexte(bool condition, const QString& siVrai, const QString& siFaux);
int ChoixEntier(bool condition, int siVrai, int siFaux);

// Frees a list that owns its objects through plain pointers (a QList or std::vector of pointers, a QMap or
// QHash whose values are pointers): every object, then the list, and clears the caller's pointer. No list:
// nothing. Lists of owning smart pointers need none of this.
template <typename Liste> void LibererListeObjets(Liste*& liste) {
    if (!liste)
        return;
    qDeleteAll(*liste);
    liste->clear();
    delete liste;
    liste = nullptr;
}

// ---- Query accessors (the self-filling combo box's list query) ----------------------------------------

// True when the query's connection is open.
bool RequeteConnectee(const QSqlQuery& requete);
// True when a statement is prepared on the query (and not released since).
bool RequetePreparee(const QSqlQuery& requete);
// Prepares the statement on the query; a refusal of the server raises EMyError.
void PreparerRequete(QSqlQuery& requete, const QString& sql);
// Releases the statement and its result; the query stays on its connection.
void DePreparerRequete(QSqlQuery& requete);
// The names of the query's named parameters (":NAME"), without the colon, in the order of their first
// appearance in the prepared statement; quoted texts are skipped.
QStringList ParametresRequete(const QSqlQuery& requete);
