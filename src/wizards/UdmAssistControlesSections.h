#pragma once

#include "UdmAssistControles.h"
#include "UdmAssistControlesTableaux.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

// Layout pieces shared by the sections of the prior controls: framed blocks of amount rows, the closing
// text of a table, the verdicts.

// The verdicts that several sections print.
inline const QString TextePasDAnomalie = QStringLiteral("PAS D'ANOMALIE");
inline const QString TexteAnomalieBloquante = QStringLiteral("ANOMALIE BLOQUANTE");
inline const QString TexteSoldeManuel =
    QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement");

// Where the sections place their blocks, and the columns of a block of amount rows.
inline const Longueur EcartTitreSection = mm(1);
inline const Longueur EcartEtatSection = pouces(0.1);
inline const Longueur LargeurCadre = mm(180);
inline const Longueur GaucheLibelleCadre = mm(3);
inline const Longueur LargeurLibelleCadre = mm(120);
inline const Longueur GaucheDeuxPointsCadre = mm(124);
inline const Longueur GaucheMontantCadre = mm(130);
inline const Longueur LargeurMontantCadre = mm(45);

// A framed block of up to four amount rows (caption, " : ", amount).
struct TCadre {
    TRegion* Region = nullptr;
    TForme* Forme = nullptr;
    struct TRangee {
        TEtiquette* Libelle = nullptr;
        TEtiquette* DeuxPoints = nullptr;
        TEtiquette* Montant = nullptr;
    };
    std::array<TRangee, 4> Rangees;
    // Fills the first rows, hides the others and sizes the frame to its rows: three rows 0.8125 inch,
    // four 1.0625 inch.
    void Remplir(const QList<std::pair<QString, ::Montant>>& lignes) const;
};

// A section of frames: the no-anomaly frame under the title, the anomaly frame in its place, the state
// text below whichever shows. The no-anomaly frame is tagged +k and the anomaly frame -k.
struct TSectionCadres {
    TCadre Ok;
    TCadre Anomalie;
    TEtiquette* Etat = nullptr;
    int Tag = 0;

    static TSectionCadres Construire(TdmAssistControles& module, int numero, const QString& nomOk,
                                     const QString& nomAnomalie, const QString& nomEtat, int tag);
    // Shows the no-anomaly frame or the anomaly frame with its rows, and the state text 0.1 inch below.
    void Afficher(TdmAssistControles& module, bool anomalie,
                  const QList<std::pair<QString, ::Montant>>& lignes, const QString& etat) const;
    // Both frames hidden: the state text takes their place right under the title.
    void AfficherEtat(TdmAssistControles& module, const QString& etat) const;
};

// A table of rows closed by its control's state, in its summary below the rows.
class TTableauEtat {
public:
    TTableauEtat(TRegion& region, const TElement* sous, const QString& nom,
                 const QList<TColonneSection>& colonnes, const QString& nomEtat,
                 const QString& texteAuDessus = {});

    TEtiquette* Etat() const { return m_etat; }
    void Afficher(int lignes, TTableauSection::TLecteur lecteur, const QString& etat) const;
    void Masquer() const { m_tableau.Masquer(); }

private:
    TTableauSection m_tableau;
    TEtiquette* m_etat = nullptr;
};
