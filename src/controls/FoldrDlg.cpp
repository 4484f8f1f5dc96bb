/*
 * Shows a modal folder picker built around an embedded Qt file dialog and gives the chosen path
 * back through m_directory. Execute builds a fresh window on the stack, copies the title, text,
 * options and starting folder into it, places it, and blocks until it closes. Moves in the tree
 * pass through SelectionChangee, which updates the status line and emits OnChange. Confirming goes
 * through the tree's own accept, whose checks can keep the window open; cancelling empties
 * m_directory.
 */
#include "FoldrDlg.h"

#include "MessageKelm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

// ------------------------------------------------------------------------------------------ folder tree

namespace {

// Icons and kinds told from the entry alone: the platform's provider reads each file's first bytes to guess
// its kind, which never ends on a device or a pipe (a walk through /proc would hang the picker).
class TIconesSansLecture : public QFileIconProvider {
public:
    // Declaring this overload hides the base class's icon(IconType); the using-declaration below
    // keeps that one callable.
    QIcon icon(const QFileInfo& info) const override {
        return QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    using QFileIconProvider::icon;
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("Dossier") : QStringLiteral("Fichier");
    }
};

} // namespace

// Qt::Widget makes the dialog an ordinary child that a layout can hold, which works only with Qt's
// own dialog, hence DontUseNativeDialog. QFileDialog does not take ownership of an icon provider,
// so m_icones owns it.
TSelecteurDossier::TSelecteurDossier(QWidget* parent)
    : QFileDialog(parent, Qt::Widget), m_icones(std::make_unique<TIconesSansLecture>()) {
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(m_icones.get());
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setSizeGripEnabled(false);
}

TSelecteurDossier::~TSelecteurDossier() = default;

void TSelecteurDossier::accept() {
    // value(0) yields an empty string when nothing is selected, and isDir then refuses it like a
    // missing folder. A plain file, which can be listed under bfBrowseIncludeFiles, is refused by
    // the same test.
    const QString chemin = selectedFiles().value(0);
    const QFileInfo dossier(chemin);
    if (!dossier.isDir()) {
        AfficherMessage(
            QStringLiteral("Le dossier \"%1\" n'existe pas.").arg(QDir::toNativeSeparators(chemin)),
            mtWarning, mbOK);
        return;
    }
    if (!dossier.isWritable()) {
        AfficherMessage(QStringLiteral("Le dossier \"%1\" n'est pas accessible en écriture.")
                            .arg(QDir::toNativeSeparators(chemin)),
                        mtWarning, mbOK);
        return;
    }
    QFileDialog::accept();
}

// ------------------------------------------------------------------------------------------------ window

TFenetreDossier::TFenetreDossier(QWidget* parent)
    : QDialog(parent), m_selecteur(new TSelecteurDossier(this)), m_instruction(new QLabel(this)),
      m_statut(new QLabel(this)) {
    auto* disposition = new QVBoxLayout(this);
    m_instruction->setWordWrap(true);
    disposition->addWidget(m_instruction);
    disposition->addWidget(m_selecteur);
    disposition->addWidget(m_statut);
    // The embedded dialog closes only itself; forwarding its result to done ends the outer
    // window's exec with the same code. A refusal in accept returns before finished is emitted, so
    // the window stays up.
    connect(m_selecteur, &QFileDialog::finished, this, &QDialog::done);
}

// ------------------------------------------------------------------------------------------------ picker

TFolderDialog::TFolderDialog(QWidget* owner) : QObject(owner), m_owner(owner) {}

void TFolderDialog::setOptions(TFolderDialogOptions options) {
    // The exclusion rules look at what changes, not at the whole set, so the option just added
    // wins over the one already there. With bfParentCenter held, passing both centring options
    // leaves bfScreenCenter alone; if both are new, bfScreenCenter wins too.
    const TFolderDialogOptions ajoutees = options & ~m_options;
    const TFolderDialogOptions retirees = m_options & ~options;
    if (ajoutees & bfScreenCenter)
        options &= ~TFolderDialogOptions(bfParentCenter);
    else if (ajoutees & bfParentCenter)
        options &= ~TFolderDialogOptions(bfScreenCenter);
    if (ajoutees & bfBrowseForComputer) {
        // This overwrites the root folder, and removing the option later does not bring the
        // earlier root back.
        m_rootFolder = sfoNetwork;
        options &= ~(bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter);
    }
    if (ajoutees & bfBrowseForPrinter)
        options &= ~(bfFileSysDirsOnly | bfDontGoBelowDomain | bfFileSysAncestors | bfBrowseForComputer);
    if (ajoutees & bfShowPathInStatusArea)
        options |= bfStatusText;
    // The path is written in the status line, so taking the line away drops the path option with
    // it.
    if (retirees & bfStatusText)
        options &= ~TFolderDialogOptions(bfShowPathInStatusArea);
    m_options = options;
}

QString TFolderDialog::CheminRacine(TShellFolder racine) {
    auto emplacement = [](QStandardPaths::StandardLocation lieu) {
        return QStandardPaths::writableLocation(lieu);
    };
    switch (racine) {
    case sfoDesktop:
    case sfoDesktopDirectory:
    case sfoCommonDesktopDirectory:
        return emplacement(QStandardPaths::DesktopLocation);
    case sfoPersonal:
        return emplacement(QStandardPaths::DocumentsLocation);
    case sfoPrograms:
    case sfoStartMenu:
    case sfoCommonPrograms:
    case sfoCommonStartMenu:
        return emplacement(QStandardPaths::ApplicationsLocation);
    case sfoAppData:
        return emplacement(QStandardPaths::GenericDataLocation);
    case sfoFonts:
        return emplacement(QStandardPaths::FontsLocation);
    case sfoMyComputer:
        return QDir::rootPath();
    // An empty result makes Execute fall back to the home directory; sfoNetwork and
    // sfoDesktopExpanded, the initial root, end here.
    default:
        return {};
    }
}

QWidget* TFolderDialog::Proprietaire() const {
    // m_owner is a QPointer and becomes null if the owner is destroyed. The result can still be
    // null when the application has no active window, so callers test it.
    if (m_owner)
        return m_owner->window();
    return QApplication::activeWindow();
}

void TFolderDialog::Placer(TFenetreDossier& fenetre) const {
    // The size must be settled before the centring sums read it.
    fenetre.adjustSize();
    const QSize taille = fenetre.size();
    QWidget* proprietaire = Proprietaire();
    // Centred across the owner and a quarter of the way down it: an owner at x 100, 1000 wide,
    // puts a 600 wide picker at 100 + 400 / 2 = 300. Without an owner window this case is skipped,
    // and Left and Top apply unless bfScreenCenter is set.
    if ((m_options & bfParentCenter) && proprietaire) {
        const QRect cadre = proprietaire->frameGeometry();
        fenetre.move(cadre.x() + (cadre.width() - taille.width()) / 2, cadre.y() + cadre.height() / 4);
    } else if (m_options & bfScreenCenter) {
        const QScreen* ecran = proprietaire ? proprietaire->screen() : QGuiApplication::primaryScreen();
        const QRect zone = ecran ? ecran->availableGeometry() : QRect();
        // A third of the free height goes above the window: 1080 available and a 480 high picker
        // give 200.
        fenetre.move(zone.x() + (zone.width() - taille.width()) / 2,
                     zone.y() + (zone.height() - taille.height()) / 3);
    } else {
        fenetre.move(proprietaire ? proprietaire->mapToGlobal(QPoint(m_left, m_top)) : QPoint(m_left, m_top));
    }
}

void TFolderDialog::SelectionChangee(TFenetreDossier& fenetre, const QString& chemin) {
    if (chemin.isEmpty()) {
        if (m_options & (bfFileSysDirsOnly | bfShowPathInStatusArea))
            fenetre.m_statut->clear();
        return;
    }
    // Only the displayed path is shortened, in the middle, to fit the label; OnChange carries it
    // whole.
    if (m_options & bfShowPathInStatusArea)
        fenetre.m_statut->setText(fenetre.m_statut->fontMetrics().elidedText(
            QDir::toNativeSeparators(chemin), Qt::ElideMiddle, fenetre.m_statut->width()));
    emit OnChange(chemin);
}

bool TFolderDialog::Execute() {
    QWidget* proprietaire = Proprietaire();
    TFenetreDossier fenetre(proprietaire);
    TSelecteurDossier* selecteur = fenetre.m_selecteur;
    fenetre.setWindowTitle(m_title);
    fenetre.m_instruction->setText(m_text);
    fenetre.m_instruction->setVisible(!m_text.isEmpty());
    fenetre.m_statut->setVisible(m_options & bfStatusText);
    selecteur->setOption(QFileDialog::ShowDirsOnly, !(m_options & bfBrowseIncludeFiles));

    // A folder that does not exist opens the tree without a preselected folder.
    const QString racine = CheminRacine(m_rootFolder);
    // An existing m_directory takes precedence over the root folder. Either one only sets where
    // the tree opens; it does not stop the user from going above it.
    if (!m_directory.isEmpty() && QFileInfo(m_directory).isDir())
        selecteur->setDirectory(m_directory);
    else
        selecteur->setDirectory(racine.isEmpty() ? QDir::homePath() : racine);
    const auto selection = [this, &fenetre](const QString& chemin) { SelectionChangee(fenetre, chemin); };
    // Highlighting an entry and entering a folder are separate signals, and both must refresh the
    // status. The window is the connection context because the lambda refers to it, and it dies
    // with this call.
    connect(selecteur, &QFileDialog::currentChanged, &fenetre, selection);
    connect(selecteur, &QFileDialog::directoryEntered, &fenetre, selection);

    // The caller's button stays where it is; the window shows a copy with its icon and text as
    // they are now. Clicking the copy calls click on the original, so the handlers connected there
    // run.
    if (QPushButton* modele = m_customButton) {
        auto* copie = new QPushButton(modele->icon(), modele->text(), &fenetre);
        connect(copie, &QPushButton::clicked, modele, &QPushButton::click);
        auto* rangee = new QHBoxLayout();
        // A stretch before the copy pushes it right, one after it keeps it left.
        if (!(m_options & bfAlignCustomButton))
            rangee->addStretch();
        rangee->addWidget(copie);
        if (m_options & bfAlignCustomButton)
            rangee->addStretch();
        static_cast<QVBoxLayout*>(fenetre.layout())->addLayout(rangee);
        // This finds the button box because the dialog is Qt's own widget. Without an Open button,
        // sizing and syncing are skipped.
        const auto* boutons = selecteur->findChild<QDialogButtonBox*>();
        QPushButton* ok = boutons ? boutons->button(QDialogButtonBox::Open) : nullptr;
        if (ok && (m_options & bfResizeCustomButton))
            copie->setFixedSize(ok->sizeHint());
        if (ok && (m_options & bfSyncCustomButton)) {
            auto synchroniser = [copie, ok] { copie->setEnabled(ok->isEnabled()); };
            connect(selecteur, &QFileDialog::currentChanged, copie, synchroniser);
            synchroniser();
        }
        fenetre.m_personnel = copie;
    }

    Placer(fenetre);
    // Reports the starting folder before any user action, so listeners receive a first OnChange
    // ahead of OnShow.
    SelectionChangee(fenetre, selecteur->directory().absolutePath());
    selecteur->setFocus();
    emit OnShow();
    const int resultat = fenetre.exec();
    emit OnClose();
    if (proprietaire)
        proprietaire->activateWindow();
    // Cancelling also loses the folder set beforehand, so callers must test the result before
    // reading Directory.
    if (resultat != QDialog::Accepted) {
        m_directory.clear();
        return false;
    }
    m_directory = selecteur->selectedFiles().value(0);
    return true;
}
