#pragma once

#include "UdmAssistControles.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <utility>

// Layout pieces shared by the sections of the prior controls: texts in the list's font, framed blocks of
// amount rows, and tables of rows printed right after their section.

// The verdicts that several sections print.
inline const QString TextePasDAnomalie = QStringLiteral("PAS D'ANOMALIE");
inline const QString TexteAnomalieBloquante = QStringLiteral("ANOMALIE BLOQUANTE");
inline const QString TexteSoldeManuel =
    QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement");

// The list's font, 9 points.
TPolice PoliceControles(bool gras = false);
// A text of a section: auto-sized unless given a width.
TEtiquette* EtiquetteControles(TConteneurElements& conteneur, const QString& nom, Longueur gauche,
                               Longueur haut, Longueur largeur = 0, bool gras = false,
                               Qt::Alignment alignement = Qt::AlignLeft);

// Where the sections place their blocks, and the columns of a block of amount rows.
inline const Longueur GaucheSection = mm(10);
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

// A column of a section's table: the field it prints (also its elements' names), its heading (a line
// feed splits it on two lines) over this column and the next `Portee` - 1 ones, which have none of their
// own, its width, amounts to the right.
struct TColonneTableau {
    QString Champ;
    QString Titre;
    Longueur Largeur = 0;
    bool Droite = false;
    int Portee = 1;
};

// A table of rows printed right after its section (an inline sub-report): the column headings (below a
// heading over the whole table, when given), repeated at the top of each page the table runs over, one
// line per row, and a closing text. The heading of column `Champ` is "ppLTitre" + Champ, its cell
// "ppDB" + Champ; the closing text is `nomEtat`.
class TTableauControle {
public:
    TTableauControle(TRegion& region, const TElement* sous, const QString& nom,
                     const QList<TColonneTableau>& colonnes, const QString& nomEtat,
                     const QString& surTitre = QString(), Longueur hauteurLigne = pouces(0.1667),
                     Longueur hauteurSommaire = pouces(0.3958));

    TEtiquette* Etat() const { return m_etat; }
    // Shown with `lignes` rows, each field read from the reader (an unknown field prints nothing), and the
    // closing text.
    void Afficher(int lignes, std::function<QVariant(int ligne, const QString& champ)> lecteur,
                  const QString& etat) const;
    void Masquer() const { m_sousRapport->visible = false; }

private:
    TSousRapport* m_sousRapport = nullptr;
    TEtiquette* m_etat = nullptr;
};
