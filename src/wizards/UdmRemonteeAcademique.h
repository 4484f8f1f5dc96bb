#pragma once

#include "Exceptions.h"
#include "Rapport.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One piece of the upload as the list shows it: printed or still to print.
struct TPieceTavo {
    int PieceTavoId = 0;
    QString Numero;
    QString Libelle;
    bool Editee = false; // EDITEE 'O': a piece without printed state, or a NULL one, is not printed
    QString Message;     // "Pièce à éditer" when not printed
};

// A document file could not be copied beside the package.
class ECopyFileErr : public Exception {
public:
    using Exception::Exception;
};

// The upload package for the academic authority, built from the document files that the printing of
// pieces 2, 3 and 4 left in the establishment's export folder (CheminDossierEtab):
// - each of the five files is stamped on every record with the year (ANEX), the agency (AGNUM) and the
//   upload number (NUMORD, the establishment's highest REMONTEE + 1);
// - the stamped files are copied into the chosen folder as "FVZAC1." followed by characters 6 to 8 of
//   the establishment id (never over an existing file: a second generation into the same folder stops);
// - the text files BALANCE, CHARGES, PRODUITS, CHARGACT, PRODACT (one line per record), UAI (the
//   establishment's identity) and CONTROLE (name, line count and upper-case MD5 of each file that has
//   lines) are written there: every field followed by "|", every line ended by CR LF, Windows ANSI; an
//   amount is plain digits with '.' and the database's decimals; a value holding "|" or a line break is
//   refused, naming it, since it would shift the academy's columns;
// - the seven text files are zipped under their bare names as "<id>.zip" in the same folder;
// - in one transaction the upload number is raised and the upload recorded as done.
// Failures are raised; nothing in the database changes unless the whole package was written.
class TdmRemonteeAcademique : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmRemonteeAcademique(QObject* owner = nullptr);
    ~TdmRemonteeAcademique() override;

    // The source files, in the order of the stamps and the copies, and the pieces they belong to.
    static const QStringList& FichiersSources();
    static QString PieceDuFichier(const QString& fichier);

    // ---- The list of pieces 2 to 4 ------------------------------------------------------------------

    QList<TPieceTavo> Pieces;
    // Pieces 2, 3 and 4 are all listed and printed.
    bool PiecesEditees = false;

    // Pieces 2, 3 and 4 of the session establishment with their printed state, by their place in the
    // complete edition.
    void ChargerPieces();
    // ChargerPieces, then one row per piece: label, "OUI" when printed (else empty), message.
    QList<QStringList> RemplirGrille();

    // ---- The package ---------------------------------------------------------------------------------

    // The highest upload number of the establishment; 0 when none was made.
    int DernierNumeroRemontee(const QString& etablissementId);
    // The accounting agent's nomination date of the session establishment's Ordanel; invalid when none.
    QDate DateNominationComptable();

    // The whole generation into `dossier` (which ends with '/'), in the order above. `progression` is told
    // each step as it begins (for the hourglass's caption). ECopyFileErr when a copy fails (nothing else
    // written then); any other failure as it came. A transaction opened here is rolled back on failure.
    void GenererFichiers(const QString& dossier,
                         const std::function<void(const QString& etape)>& progression = {});

    // The steps of GenererFichiers, each usable alone.
    void CompleterFichierDBF(const QString& fichier, int numeroRemontee);
    void CopierFichiersDBF(const QString& dossier);
    void GenererFichiersTexte(const QString& dossier, int numeroRemontee);
    void MAJNumRemontee(int numeroRemontee);

    // The paths of the five copies of the last CopierFichiersDBF.
    QStringList CheminsCopies;
    // The path of the last zip written.
    QString CheminZip;

    // ---- The transmittal form --------------------------------------------------------------------------

    // "VZ-Remontee academique", portrait: the establishment's address, the content of the upload (the
    // records of each file) and the agent's signature block.
    TRapport pprBordereau;
    // The records of a document file of the establishment's export folder (SQL over the file).
    int CountNbEnregs(const QString& fichier);
    // Counts the files and fills the form for the session establishment.
    void PreparerBordereau();
    // PreparerBordereau, then the preview (maximised), from which the user prints it.
    void ImprimerBordereau();

    // MD5 of a file as 32 upper-case hexadecimal digits.
    static QString EmpreinteMD5(const QString& chemin);

private:
    QString DossierEtablissement() const;
    QStringList LigneUAI(int numeroRemontee);
    void ConstruireBordereau();
};
