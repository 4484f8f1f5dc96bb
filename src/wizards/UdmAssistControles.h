#pragma once

#include "UdmTavoModIB.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The result of a prior control.
enum TResultatControle : quint8 {
    ResultatSansAnomalie = 0,
    ResultatNonBloquant = 1,
    ResultatBloquant = 2,
    ResultatSansObjet = 3,
    ResultatAVerifier = 4,
};

// A check: the result of its control for the session establishment; it may set the case that its report
// section reads. Failures are exceptions and end the run.
using TVerificationControle = std::function<quint8(int& cas)>;
// A report section: fills, shows or hides the elements of its control's region (the control's number).
using TEditionControle = std::function<void(int numero)>;

// One row of the table of controls.
struct TControles {
    int Numero = 0;
    QString Titre;
    TVerificationControle Verification;
    TEditionControle Edition;
};

// The outcome of one control in a run. `Verifie` is false for a control whose check is not in the table
// yet: it counts for nothing and the run cannot be stamped.
struct TListesControles {
    int Numero = 0;
    quint8 Resultat = ResultatSansAnomalie;
    int Cas = 0;
    bool Verifie = false;
};

class TdmAssistControles;

// A unit of controls: it holds the working figures its checks leave for its report sections, builds its
// sections in the regions of the results list and fills its rows of the table (DefinirControle) when it
// is created. See src/wizards/README.md.
class TGroupeControles {
public:
    explicit TGroupeControles(TdmAssistControles& module) : m_module(module) {}
    virtual ~TGroupeControles() = default;
    TGroupeControles(const TGroupeControles&) = delete;
    TGroupeControles& operator=(const TGroupeControles&) = delete;

protected:
    TdmAssistControles& Module() const { return m_module; }

private:
    TdmAssistControles& m_module;
};

// The engine of the 22 prior controls: the table of controls, the run of their checks in order with its
// progress, the overall verdict, the list of results (print job "VZ-Controles prealables", one section
// per control in control order) and the control stamp on the Ordanel. Runs inside the caller's
// transaction; catches nothing.
class TdmAssistControles : public TdmTavoModIB {
    Q_OBJECT
public:
    static constexpr int NombreControles = 22;

    // Where the run reports its progress: the position out of the maximum.
    using TProgression = std::function<void(int position, int maximum)>;

    explicit TdmAssistControles(QObject* owner = nullptr);
    ~TdmAssistControles() override;

    void AffecterBarreProgression(TProgression progression) { m_progression = std::move(progression); }

    // True when the controls may run: the class 6/7 balance was recorded as manual, or no validated closing
    // entry ('VZ') of the establishment reaches a result account (functions 'DEFIC', 'EXCED').
    bool ControlerAvantControles();
    // Builds the table and runs every check in control order; the results list (item n - 1 is control n).
    const QList<TListesControles>& ExecuterControles();
    const QList<TListesControles>& Resultats() const { return m_resultats; }
    // 2 at the first blocking result, else 1 when some result is non-blocking, else 0 (results 3 and 4
    // count as no anomaly).
    quint8 ResultatGlobal() const;
    static quint8 ResultatGlobal(const QList<TListesControles>& resultats);
    // Prepares every section and previews the list; Imprime then tells whether it went to a printer.
    void Editer();
    // Prepares every section, without previewing (the benchmark and the tests lay the list out).
    void PreparerEdition();
    // Writes the verdict and the ten last numbers on the establishment's Ordanel, then updates the
    // session's. Raises when the table of controls is incomplete, when the establishment has no Ordanel
    // row, or on any database error; the session's Ordanel is then left unchanged.
    bool EnregistrerControle(quint8 verdict);

    // The ten highest numbers that the stamp records, as the control of new movements reads them.
    struct TDerniersNumeros {
        int EcritureGenerale = 0;
        int EcritureInactive = 0;
        int Mandat = 0;
        int OrdreReversement = 0;
        int OrdreRecette = 0;
        int OrdreAnnulRecette = 0;
        int CertifReimp = 0;
        int Rejet = 0;
        int DBM = 0;
        int DO = 0;
    };
    TDerniersNumeros DerniersNumeros();

    // ---- For the units of controls ----------------------------------------------------------------------

    // Fills the check and the report section of control `numero`.
    void DefinirControle(int numero, TVerificationControle verification, TEditionControle edition);
    // The controls whose check is not in the table yet.
    QList<int> ControlesManquants() const;

    // Runs the check of control `numero` alone (the table is built by the first run).
    quint8 ExecuterControle(int numero, int& cas);
    // The unit of controls of class T (the benchmark and the tests read its working figures).
    template <class T> T* Groupe() const {
        for (const auto& groupe : m_groupes)
            if (auto* trouve = dynamic_cast<T*>(groupe.get()))
                return trouve;
        return nullptr;
    }

    // The control being checked or printed.
    int ControleCourant() const { return m_controleCourant; }
    // The outcome of control `numero` in the last run.
    const TListesControles& Resultat(int numero) const { return m_resultats.at(numero - 1); }

    // The region of control `numero` in the results list and its title memo; the section places its
    // elements below the title (TElement::sous).
    TRegion& Region(int numero) const { return *m_regions.at(numero - 1); }
    TMemo& TitreRegion(int numero) const { return *m_titres.at(numero - 1); }
    // The region of control `numero` stays out of the list (a case the section does not know).
    void MasquerRegion(int numero) { m_regionsAffichees.at(numero - 1) = false; }

    // Titles: as stored in the table, and as printed in the list.
    static QString TitreControle(int numero);
    static QString TitreImprime(int numero);
    // The names of the region of control `numero` and of its title memo.
    static QString NomRegion(int numero);
    static QString NomTitreRegion(int numero);

    // Every element of the list tagged `tag` is shown or hidden; the sections tag their no-anomaly group
    // +k and their anomaly group -k.
    void AfficherGroupe(int tag, bool visible);
    // Tags an element for AfficherGroupe.
    void Etiqueter(TElement* element, int tag) { m_tags.push_back({element, tag}); }

private:
    struct TDefinition {
        TVerificationControle Verification;
        TEditionControle Edition;
    };

    // Builds the table of controls from their titles and the definitions of the units.
    void ChargerControles();
    void EditerControle(int numero);
    // The units of controls, each filling its rows (UdmAssistControlesTable.cpp).
    void CreerGroupes();
    void ConstruireRapport();
    void AvancerProgression(int position);

    TProgression m_progression;
    int m_controleCourant = 0;
    std::array<TDefinition, NombreControles> m_definitions;
    QList<TControles> m_controles;
    QList<TListesControles> m_resultats;
    std::array<TRegion*, NombreControles> m_regions{};
    std::array<TMemo*, NombreControles> m_titres{};
    std::array<bool, NombreControles> m_regionsAffichees{};
    std::vector<std::pair<TElement*, int>> m_tags;
    std::vector<std::unique_ptr<TGroupeControles>> m_groupes;
};
