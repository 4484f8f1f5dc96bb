#pragma once

#include <QFlags>
#include <QString>

#include <functional>

// The application's one message box. AfficherMessage prepares the text and hands it to the installed
// displayer: the real dialog (TAideEscForm) unless another one was installed (tests install a recorder
// that answers). This header stays free of widgets so that data modules may show messages.

// Dialog types, with the ordinal values callers pass around.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Buttons, one bit each in this order; a set is their union (mbOK alone is 4, mbYes | mbNo is 3).
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// Whatever shows a prepared message and answers with a modal result.
class IAfficheurMessages {
public:
    virtual ~IAfficheurMessages() = default;
    virtual TModalResult Afficher(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons,
                                  int aide) = 0;
};

// Installs the displayer of every later message and returns the previous one; nullptr goes back to the
// real dialog. The caller keeps ownership.
IAfficheurMessages* InstallerAfficheurMessages(IAfficheurMessages* afficheur);

// Shows the message and returns the modal result. Before it is shown, every " ?" gets a no-break space in
// place of its blank (the question mark never wraps alone) and a server routine's refusal is cut down to
// its sentence (NettoyerErreurServeur). `aide` is the help context, 0 for none.
TModalResult AfficherMessage(const QString& texte, TMsgDlgType type, TMsgDlgButtons boutons, int aide = 0);

// The refusal of a server routine reaches us as "#HY000Incorrect integer value: '$*$<sentence>$*$' for
// column 'F' at row <n>": the two markers around the sentence are removed, whatever surrounds them stays.
// A text without the first marker is returned unchanged.
QString NettoyerErreurServeur(const QString& texte);

// The dialog's title for a type: "Avertissement", "Erreur", "Information", "Confirmation", or the
// application's title for the custom type.
QString TitreMessage(TMsgDlgType type);

// The result that Esc gives for a button set: Cancel when offered, else No, else OK, else none.
TModalResult ResultatEchap(TMsgDlgButtons boutons);

// What the Help button of a message does with the dialog's help context; nothing until the application
// installs its help (an empty function goes back to nothing). Without an installed help, the help buttons
// of the dialogs are not shown.
void InstallerAideMessages(std::function<void(int)> aide);
void AfficherAideMessage(int contexte);
bool AideInstallee();
