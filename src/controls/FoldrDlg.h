#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFlags>
#include <QPointer>
#include <QPushButton>

#include <memory>

class QLabel;

enum TFolderDialogOption : unsigned {
    bfFileSysDirsOnly = 1u << 0,
    bfDontGoBelowDomain = 1u << 1,
    bfStatusText = 1u << 2,
    bfFileSysAncestors = 1u << 3,
    bfBrowseForComputer = 1u << 4,
    bfBrowseForPrinter = 1u << 5,
    bfBrowseIncludeFiles = 1u << 6,
    bfShowPathInStatusArea = 1u << 7,
    bfSyncCustomButton = 1u << 8,
    bfAlignCustomButton = 1u << 9,
    bfScreenCenter = 1u << 10,
    bfParentCenter = 1u << 11,
    bfResizeCustomButton = 1u << 12,
};
Q_DECLARE_FLAGS(TFolderDialogOptions, TFolderDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFolderDialogOptions)

// The top of the tree. Here folders are those of the file system: the values with a folder of the user's
// desktop (desktop, documents, applications, application data, fonts, the computer's root) start the tree
// there; the others, which name no folder (printers, network, recycle bin...), leave the whole tree.
enum TShellFolder {
    sfoDesktopExpanded,
    sfoDesktop,
    sfoPrograms,
    sfoControlPanel,
    sfoPrinters,
    sfoPersonal,
    sfoFavorites,
    sfoStartup,
    sfoRecent,
    sfoSendto,
    sfoRecycleBin,
    sfoStartMenu,
    sfoDesktopDirectory,
    sfoMyComputer,
    sfoNetwork,
    sfoNetworkNeighborhood,
    sfoFonts,
    sfoTemplates,
    sfoCommonStartMenu,
    sfoCommonPrograms,
    sfoCommonStartup,
    sfoCommonDesktopDirectory,
    sfoAppData,
    sfoPrintHood
};

// The folder tree inside the picker: it refuses a folder that does not exist or cannot be written to,
// with a message, and stays open.
class TSelecteurDossier : public QFileDialog {
    Q_OBJECT
public:
    explicit TSelecteurDossier(QWidget* parent);
    ~TSelecteurDossier() override;
    void accept() override;

private:
    std::unique_ptr<QFileIconProvider> m_icones;
};

// The picker's window: the instruction, the folder tree, the status line and the custom button.
class TFenetreDossier : public QDialog {
    Q_OBJECT
public:
    explicit TFenetreDossier(QWidget* parent);

    TSelecteurDossier* Selecteur() const { return m_selecteur; }
    QLabel* Instruction() const { return m_instruction; }
    QLabel* Statut() const { return m_statut; }
    QPushButton* BoutonPersonnel() const { return m_personnel; }

private:
    friend class TFolderDialog;
    TSelecteurDossier* m_selecteur;
    QLabel* m_instruction;
    QLabel* m_statut;
    QPushButton* m_personnel = nullptr;
};

// The folder picker with which screens choose a transfer folder. Screens set Directory to the folder their
// field names (when it exists), call Execute, and on true copy Directory into their field. Paths are Linux
// paths; a folder that does not exist or cannot be written to is refused with a message.
class TFolderDialog : public QObject {
    Q_OBJECT
public:
    explicit TFolderDialog(QWidget* owner = nullptr);

    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString Text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Before Execute, the folder to start on; after, the chosen folder (empty when cancelled).
    QString Directory() const { return m_directory; }
    void setDirectory(const QString& dossier) { m_directory = dossier; }
    TFolderDialogOptions Options() const { return m_options; }
    void setOptions(TFolderDialogOptions options); // keeps the options consistent
    TShellFolder RootFolder() const { return m_rootFolder; }
    void setRootFolder(TShellFolder racine) { m_rootFolder = racine; }
    QPushButton* CustomButton() const { return m_customButton; }
    void setCustomButton(QPushButton* bouton) { m_customButton = bouton; }
    int Left() const { return m_left; }
    void setLeft(int left) { m_left = left; }
    int Top() const { return m_top; }
    void setTop(int top) { m_top = top; }

    // True when the user chose a folder.
    bool Execute();

    // The folder that a shell folder names here, empty when it names none.
    static QString CheminRacine(TShellFolder racine);

signals:
    void OnShow();
    void OnClose();
    void OnChange(const QString& chemin);

private:
    void Placer(TFenetreDossier& fenetre) const;
    void SelectionChangee(TFenetreDossier& fenetre, const QString& chemin);
    QWidget* Proprietaire() const;

    QPointer<QWidget> m_owner;
    QString m_title = QStringLiteral("Parcourir à la recherche d'un dossier");
    QString m_text;
    QString m_directory;
    TFolderDialogOptions m_options = bfFileSysDirsOnly | bfStatusText | bfShowPathInStatusArea |
                                     bfSyncCustomButton | bfAlignCustomButton | bfParentCenter;
    TShellFolder m_rootFolder = sfoDesktopExpanded;
    QPointer<QPushButton> m_customButton;
    int m_left = 0;
    int m_top = 0;
};
