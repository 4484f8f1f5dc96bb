#pragma once

#include "LectureJournal.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The signature columns of the session's year-end account, as stored.
struct TSignaturesOrdanel {
    bool Trouve = false; // the year-end account exists
    std::optional<Montant> Cautionnement;
    QDate DeliberationCA;          // invalid when NULL
    QString NomPresidentCA;        // empty when NULL
    QDate DateNominationComptable; // invalid when NULL
};

// Piece "24", the signatures sheet: the accounting agent's affirmation with the deposit and the date of
// nomination, the authorising officer's certification and the board's approval, each dated at the
// establishment's town on the day of the board's deliberation and signed. The board's deliberation date
// and chairman are stored on the year-end account; the deposit and the nomination date come from the
// establishment settings.
class TdmFeuilletSignatures : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmFeuilletSignatures(QObject* owner = nullptr);
    ~TdmFeuilletSignatures() override;

    // Reads the signature columns of the session's year-end account and remembers whether it exists.
    TSignaturesOrdanel OuvrirOrdanel();
    // Stores the deliberation date (its day) and the chairman's name on the year-end account read by
    // OuvrirOrdanel, in a journalled transaction of its own (a change another user committed since that
    // reading is refused with EConcurrence, not overwritten; rolled back on any failure, which is raised);
    // nothing when there was none.
    void MajDeliberation(const QString& nomPresident, const QDate& dateDeliberation);

    // With `apercu` it previews the sheet and marks the piece printed after a complete print to a
    // printer by a user with full rights on "Signatures", then commits; without, it leaves the report
    // ready for a caller that prints it inside another report. Failures are reported here and rolled
    // back: false.
    bool Initialiser(bool apercu, const Montant& cautionnement, const QDate& dateDeliberation,
                     const QDate& dateNomination, const QString& nomPresident);

private:
    void ConstruireRapport();
    void RemplirTextes(const Montant& cautionnement, const QDate& dateDeliberation,
                       const QDate& dateNomination, const QString& nomPresident);

    bool m_trouve = false;
    TLectureJournal m_lecture; // the year-end account as OuvrirOrdanel read it
    std::vector<TEtiquette*> m_lieuxDates;
    TEtiquette* m_nomAgent = nullptr;
    TEtiquette* m_cautionnement = nullptr;
    TEtiquette* m_dateNomination = nullptr;
    TEtiquette* m_nomOrdonnateur = nullptr;
    TMemo* m_approbation = nullptr;
    TEtiquette* m_nomPresident = nullptr;
};
