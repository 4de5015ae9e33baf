<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Pictures to piece together</source>
        <translation>Des images à reconstituer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Free software under the GNU General Public License, version 2 or later (GPL-2.0-or-later).</source>
        <translation>Logiciel libre sous licence publique générale GNU, version 2 ou ultérieure (GPL-2.0-or-later).</translation>
    </message>
    <message>
        <source>Credits:</source>
        <translation>Remerciements :</translation>
    </message>
    <message>
        <source>The Tovimar Jigsaw developers, with Qt, SDL, FFmpeg, libjpeg and zlib</source>
        <translation>L’équipe de développement de Tovimar Jigsaw, avec Qt, SDL, FFmpeg, libjpeg et zlib</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2 (see %1 --help)</source>
        <translation>%1 : %2 (voir %1 --help)</translation>
    </message>
    <message>
        <source>Plays a jigsaw puzzle: the package appended to this program, the PACKAGE file named, or the demo.</source>
        <translation>Joue un puzzle : le paquet joint à ce programme, le fichier PAQUET indiqué ou la démo.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Affiche cette aide et quitte.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Affiche la version et quitte.</translation>
    </message>
    <message>
        <source>Deletes PACKAGE when the game ends.</source>
        <translation>Supprime PAQUET à la fin du jeu.</translation>
    </message>
    <message>
        <source>The puzzle package to play (ignored by a program that carries its own). Without one, the installed demo is played.</source>
        <translation>Le paquet de puzzle à jouer (ignoré par un programme qui contient le sien). Sans paquet, la démo installée est lancée.</translation>
    </message>
    <message>
        <source>With -T: a file in the folder where relative HTML page names are looked up.</source>
        <translation>Avec -T : un fichier du dossier où sont cherchées les pages HTML aux noms relatifs.</translation>
    </message>
    <message>
        <source>-T needs the PACKAGE it deletes</source>
        <translation>-T demande le PAQUET à supprimer</translation>
    </message>
    <message>
        <source>too many arguments</source>
        <translation>trop d&apos;arguments</translation>
    </message>
    <message>
        <source>no puzzle package: name a PACKAGE file (the demo, %1, is not installed)</source>
        <translation>aucun paquet de puzzle : indiquez un fichier PAQUET (la démo, %1, n&apos;est pas installée)</translation>
    </message>
    <message>
        <source>PACKAGE</source>
        <translation>PAQUET</translation>
    </message>
    <message>
        <source>[PACKAGE</source>
        <translation>[PAQUET</translation>
    </message>
</context>
<context>
    <name>CutProgressWindow</name>
    <message>
        <source>Creating Pieces Data...</source>
        <translation>Création des pièces…</translation>
    </message>
    <message>
        <source>Building ...</source>
        <translation>Création en cours…</translation>
    </message>
</context>
<context>
    <name>DifficultyDialog</name>
    <message>
        <source>&lt; 25 pieces</source>
        <translation>&lt; 25 pièces</translation>
    </message>
    <message>
        <source>25 - 50 pieces</source>
        <translation>25 à 50 pièces</translation>
    </message>
    <message>
        <source>50 -100 pieces</source>
        <translation>50 à 100 pièces</translation>
    </message>
    <message>
        <source>100 - 150 pieces</source>
        <translation>100 à 150 pièces</translation>
    </message>
    <message>
        <source>150 - 200 pieces</source>
        <translation>150 à 200 pièces</translation>
    </message>
    <message>
        <source>&gt; 200 pieces</source>
        <translation>&gt; 200 pièces</translation>
    </message>
    <message>
        <source>Change Difficulty</source>
        <translation>Difficulté</translation>
    </message>
    <message>
        <source>Change Your Pieces :</source>
        <translation>Nombre de pièces :</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>400 - 600 pieces</source>
        <translation>400 à 600 pièces</translation>
    </message>
    <message>
        <source>800 - 1200 pieces</source>
        <translation>800 à 1200 pièces</translation>
    </message>
    <message>
        <source>1600 - 2400 pieces</source>
        <translation>1600 à 2400 pièces</translation>
    </message>
    <message>
        <source>4000 - 6000 pieces</source>
        <translation>4000 à 6000 pièces</translation>
    </message>
</context>
<context>
    <name>GameSession</name>
    <message>
        <source>Jigsaw Saved Data (*.jsw)|*.jsw</source>
        <translation>Parties de puzzle sauvegardées (*.jsw)|*.jsw</translation>
    </message>
    <message>
        <source>Save Jigsaw Data</source>
        <translation>Sauvegarder la partie</translation>
    </message>
    <message>
        <source>Game is successfully saved into file %1</source>
        <translation>La partie a été sauvegardée dans le fichier %1.</translation>
    </message>
    <message>
        <source>Write Stream Error</source>
        <translation>Erreur d&apos;écriture</translation>
    </message>
    <message>
        <source>Unable to save game</source>
        <translation>Impossible de sauvegarder la partie.</translation>
    </message>
    <message>
        <source>Open Jigsaw Saved Data</source>
        <translation>Ouvrir une partie sauvegardée</translation>
    </message>
    <message>
        <source>File %1 not found.</source>
        <translation>Fichier %1 introuvable.</translation>
    </message>
    <message>
        <source>Unable to load JSW file. %1 was not generated by this application or image used for jigsaw pieces and/or total pieces have changed. This may lead to incorrect result.</source>
        <translation>Impossible de charger le fichier JSW. %1 n&apos;a pas été créé par ce programme, ou bien l&apos;image des pièces ou leur nombre a changé. Le résultat risque d&apos;être incorrect.</translation>
    </message>
    <message>
        <source>Unable to load JSW file. %1 is damaged or is not a saved game.</source>
        <translation>Impossible de charger le fichier JSW. %1 est endommagé ou n&apos;est pas une partie sauvegardée.</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|</source>
        <translation>Image bitmap Windows (*.bmp)|*.bmp|Image JPEG (*.jpg)|*.jpg|</translation>
    </message>
    <message>
        <source>Unable to save picture</source>
        <translation>Impossible d&apos;enregistrer l&apos;image.</translation>
    </message>
    <message>
        <source>Picture successfully saved into file %1</source>
        <translation>L&apos;image a été enregistrée dans le fichier %1.</translation>
    </message>
    <message>
        <source>The help file %1 was not found.</source>
        <translation>Le fichier d&apos;aide %1 est introuvable.</translation>
    </message>
    <message>
        <source>Invalid picture index.</source>
        <translation>Numéro d&apos;image non valable.</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Project doesn&apos;t contain valid data.</source>
        <translation>Le projet ne contient pas de données valables.</translation>
    </message>
    <message>
        <source>The clock was stopped during this round, so its time does not count as a best time.</source>
        <translation>Le chronomètre a été arrêté pendant cette partie : son temps ne compte pas comme meilleur temps.</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; cannot be shown: %2</source>
        <translation>Impossible d&apos;afficher l&apos;image « %1 » : %2</translation>
    </message>
    <message>
        <source>Project contains saved game data. Play saved game?</source>
        <translation>Le projet contient une partie sauvegardée. Reprendre cette partie ?</translation>
    </message>
    <message>
        <source>No more image to play. Play again from first image?</source>
        <translation>Il n&apos;y a plus d&apos;image à jouer. Recommencer à la première image ?</translation>
    </message>
    <message>
        <source>Play again?</source>
        <translation>Rejouer ?</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Gagné</translation>
    </message>
    <message>
        <source>You Win!</source>
        <translation>Vous avez gagné !</translation>
    </message>
    <message>
        <source>Auto solve complete</source>
        <translation>Résolution automatique terminée</translation>
    </message>
    <message>
        <source>Win with cheat</source>
        <translation>Gagné avec de l&apos;aide</translation>
    </message>
    <message>
        <source>You win but you cheat %1X</source>
        <translation>Gagné, mais avec %1 coups de pouce</translation>
    </message>
    <message>
        <source>Time to complete puzzle: </source>
        <translation>Temps pour finir le puzzle : </translation>
    </message>
    <message>
        <source>Lose</source>
        <translation>Perdu</translation>
    </message>
    <message>
        <source>You Lose!</source>
        <translation>Vous avez perdu !</translation>
    </message>
    <message>
        <source>Your estimated time to solve:</source>
        <translation>Votre temps estimé pour le finir :</translation>
    </message>
    <message>
        <source>The skin button %1</source>
        <translation>Le bouton d&apos;habillage %1</translation>
    </message>
    <message>
        <source>%1 has an impossible size of %2 x %3 pixels.</source>
        <translation>%1 a une taille impossible de %2 × %3 pixels.</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>hover</source>
        <translation>survol</translation>
    </message>
    <message>
        <source>pressed</source>
        <translation>enfoncé</translation>
    </message>
    <message>
        <source>%1 has a %2 picture of %3 bytes; a %4 x %5 button needs %6.</source>
        <translation>%1 a, pour l&apos;état « %2 », une image de %3 octets ; un bouton de %4 × %5 en demande %6.</translation>
    </message>
    <message>
        <source>The skin picture cannot be shown: %1</source>
        <translation>Impossible d&apos;afficher l&apos;image de l&apos;habillage : %1</translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation>Visiter %1</translation>
    </message>
    <message>
        <source>Project doesn&apos;t contain any bitmap.</source>
        <translation>Le projet ne contient aucune image.</translation>
    </message>
    <message>
        <source>Quit %1?</source>
        <translation>Quitter %1 ?</translation>
    </message>
    <message>
        <source>%1 The high scores start empty; the file %2 is kept until a new score is entered.</source>
        <translation>%1 Les meilleurs temps repartent de zéro ; le fichier %2 est conservé jusqu&apos;à ce qu&apos;un nouveau temps soit inscrit.</translation>
    </message>
    <message>
        <source>Unable to save the high scores into file %1. %2</source>
        <translation>Impossible d&apos;enregistrer les meilleurs temps dans le fichier %1. %2</translation>
    </message>
    <message>
        <source>This desktop has no program to open %1 with. Installing xdg-utils lets the game open its help and links.</source>
        <translation>Ce bureau n&apos;a aucun programme pour ouvrir %1. Installez xdg-utils pour que le jeu puisse ouvrir son aide et ses liens.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>« %1 » n&apos;est pas un nombre entier valable</translation>
    </message>
    <message>
        <source>Unknown banner picture type %1</source>
        <translation>Type d&apos;image de bannière inconnu : %1</translation>
    </message>
</context>
<context>
    <name>HighScoreListDialog</name>
    <message>
        <source>High Score</source>
        <translation>Meilleurs temps</translation>
    </message>
    <message>
        <source>No</source>
        <translation>N°</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HighScoreNameDialog</name>
    <message>
        <source>Best Top Ten</source>
        <translation>Parmi les dix meilleurs</translation>
    </message>
    <message>
        <source>Enter Your Name :</source>
        <translation>Votre nom :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HighScoreTable</name>
    <message>
        <source>&quot;%1&quot; is not a high score file.</source>
        <translation>« %1 » n&apos;est pas un fichier de meilleurs temps.</translation>
    </message>
    <message>
        <source>The high score file is damaged.</source>
        <translation>Le fichier des meilleurs temps est endommagé.</translation>
    </message>
</context>
<context>
    <name>HtmlScreen</name>
    <message>
        <source>Error Loading</source>
        <translation>Erreur de chargement</translation>
    </message>
    <message>
        <source>URL:&lt;b&gt;%1&lt;/b&gt; cannot be found.</source>
        <translation>L&apos;adresse &lt;b&gt;%1&lt;/b&gt; est introuvable.</translation>
    </message>
</context>
<context>
    <name>LargeLevels</name>
    <message>
        <source>The photo&apos;s shape leaves no grid for this difficulty level.</source>
        <translation>Les proportions de la photo ne permettent aucune grille pour ce niveau de difficulté.</translation>
    </message>
    <message>
        <source>This difficulty level needs a larger photo: at least %1 x %2 pixels.</source>
        <translation>Ce niveau de difficulté demande une photo plus grande : au moins %1 × %2 pixels.</translation>
    </message>
</context>
<context>
    <name>NewExeQuestions</name>
    <message>
        <source>Open Image</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif</source>
        <translation>Image bitmap Windows (*.bmp)|*.bmp|Image JPEG (*.jpg)|*.jpg|Image GIF (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>Save Executable Output As</source>
        <translation>Enregistrer le programme sous</translation>
    </message>
    <message>
        <source>Windows Executable (*.exe)|*.exe</source>
        <translation>Programme Windows (*.exe)|*.exe</translation>
    </message>
    <message>
        <source>%1 is created successfuly.</source>
        <translation>%1 a été créé.</translation>
    </message>
    <message>
        <source>

It plays without sound and HTML pages there: the game&apos;s modules are not found from %1.</source>
        <translation>

Il y fonctionnera sans son ni pages HTML : les modules du jeu sont introuvables depuis %1.</translation>
    </message>
</context>
<context>
    <name>NextPictureDialog</name>
    <message>
        <source>Next Bitmap</source>
        <translation>Image suivante</translation>
    </message>
    <message>
        <source>Continue With Next Bitmap ?</source>
        <translation>Continuer avec l&apos;image suivante ?</translation>
    </message>
    <message>
        <source>Play Next Bitmap</source>
        <translation>Image suivante</translation>
    </message>
    <message>
        <source>Play Current Bitmap</source>
        <translation>Rejouer cette image</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>PictureChooserDialog</name>
    <message>
        <source>Choose Image to Play</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>Bitmap List :</source>
        <translation>Images :</translation>
    </message>
    <message>
        <source>Preview :</source>
        <translation>Aperçu :</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
</context>
<context>
    <name>PieceCutter</name>
    <message>
        <source>The project has no piece templates to cut with.</source>
        <translation>Le projet ne contient aucun modèle de pièce pour le découpage.</translation>
    </message>
    <message>
        <source>The picture is empty.</source>
        <translation>L&apos;image est vide.</translation>
    </message>
    <message>
        <source>A piece template index does not fit the piece record.</source>
        <translation>Un numéro de modèle de pièce ne tient pas dans l&apos;enregistrement de la pièce.</translation>
    </message>
    <message>
        <source>The saved game&apos;s piece grid is not valid.</source>
        <translation>La grille des pièces de la partie sauvegardée n&apos;est pas valable.</translation>
    </message>
    <message>
        <source>The solution picture would be too large.</source>
        <translation>L&apos;image de la solution serait trop grande.</translation>
    </message>
    <message>
        <source>The saved game does not match the picture&apos;s piece grid.</source>
        <translation>La partie sauvegardée ne correspond pas à la grille des pièces de l&apos;image.</translation>
    </message>
    <message>
        <source>The saved game holds a piece that is not valid.</source>
        <translation>La partie sauvegardée contient une pièce non valable.</translation>
    </message>
    <message>
        <source>The piece library has no horizontal templates.</source>
        <translation>La bibliothèque de modèles de pièces ne contient aucun modèle horizontal.</translation>
    </message>
    <message>
        <source>The piece library has no vertical templates.</source>
        <translation>La bibliothèque de modèles de pièces ne contient aucun modèle vertical.</translation>
    </message>
</context>
<context>
    <name>PlayAgainDialog</name>
    <message>
        <source>Play</source>
        <translation>Jouer</translation>
    </message>
    <message>
        <source>Play Again ?</source>
        <translation>Rejouer ?</translation>
    </message>
    <message>
        <source>Play Again</source>
        <translation>Rejouer</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
</context>
<context>
    <name>PuzzleBoard</name>
    <message>
        <source>Solve all pieces?</source>
        <translation>Placer toutes les pièces automatiquement ?</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Utilisation : %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[options]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Arguments :</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Option inconnue « %1 ».</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Options inconnues : %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Valeur manquante après « %1 ».</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Valeur inattendue après « %1 ».</translation>
    </message>
</context>
<context>
    <name>QtMessageBox</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ResumeRoundDialog</name>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Resume the round you left?</source>
        <translation>Reprendre la partie interrompue ?</translation>
    </message>
    <message>
        <source>Pieces placed: %1 of %2</source>
        <translation>Pièces placées : %1 sur %2</translation>
    </message>
    <message>
        <source>Time: %1</source>
        <translation>Temps : %1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>RoundEndDialog</name>
    <message>
        <source>You Win!</source>
        <translation>Vous avez gagné !</translation>
    </message>
    <message>
        <source>You Win</source>
        <translation>Gagné</translation>
    </message>
    <message>
        <source>Time To Complete Puzzle :</source>
        <translation>Temps pour finir le puzzle :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SkinChooserDialog</name>
    <message>
        <source>Select Skin</source>
        <translation>Choisir un habillage</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Skin #%1</source>
        <translation>Habillage n° %1</translation>
    </message>
</context>
<context>
    <name>SolutionWindow</name>
    <message>
        <source>Solution</source>
        <translation>Solution</translation>
    </message>
</context>
<context>
    <name>TemplateLibrary</name>
    <message>
        <source>The piece library has no size for this difficulty level.</source>
        <translation>La bibliothèque de modèles de pièces n&apos;a aucune taille pour ce niveau de difficulté.</translation>
    </message>
    <message>
        <source>The piece library has no horizontal templates for the chosen size.</source>
        <translation>La bibliothèque de modèles de pièces ne contient aucun modèle horizontal pour la taille choisie.</translation>
    </message>
    <message>
        <source>The piece library has no vertical templates for the chosen size.</source>
        <translation>La bibliothèque de modèles de pièces ne contient aucun modèle vertical pour la taille choisie.</translation>
    </message>
    <message>
        <source>The piece library has a template of no size.</source>
        <translation>La bibliothèque de modèles de pièces contient un modèle sans taille.</translation>
    </message>
    <message>
        <source>The piece library has a template for a size it does not list.</source>
        <translation>La bibliothèque de modèles de pièces contient un modèle pour une taille qu&apos;elle ne répertorie pas.</translation>
    </message>
    <message>
        <source>The piece template index is out of range.</source>
        <translation>Le numéro du modèle de pièce est hors limites.</translation>
    </message>
    <message>
        <source>No piece size has been chosen for the picture.</source>
        <translation>Aucune taille de pièce n&apos;a été choisie pour l&apos;image.</translation>
    </message>
</context>
<context>
    <name>jig::qtui::QtMainWindow</name>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>%p% assembled</source>
        <translation>%p % assemblé</translation>
    </message>
    <message>
        <source>Share of the picture assembled</source>
        <translation>Part de l&apos;image déjà assemblée</translation>
    </message>
    <message>
        <source>Pieces left</source>
        <translation>Pièces restantes</translation>
    </message>
    <message>
        <source>Pieces</source>
        <translation>Pièces</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Temps</translation>
    </message>
</context>
<context>
    <name>jigsaw-pack</name>
    <message>
        <source>Builds a puzzle package from a TOML manifest (docs/manifest.md)</source>
        <translation>Construit un paquet de puzzle à partir d&apos;un manifeste TOML (docs/manifest.md)</translation>
    </message>
    <message>
        <source>Cut a picture into pieces and draw them on a PNG sheet</source>
        <translation>Découpe une image en pièces et les dessine sur une planche PNG</translation>
    </message>
    <message>
        <source>Writes a puzzle executable: a stub with a package and extra block behind it</source>
        <translation>Écrit un programme de puzzle : un programme de base suivi d&apos;un paquet et d&apos;un bloc supplémentaire</translation>
    </message>
    <message>
        <source>Writes the stub of an executable, without its appended data</source>
        <translation>Écrit le programme de base d&apos;un exécutable, sans ses données jointes</translation>
    </message>
    <message>
        <source>Show the solution grid and piece scale for a piece-count range</source>
        <translation>Affiche la grille de solution et l&apos;échelle des pièces pour une plage de nombres de pièces</translation>
    </message>
    <message>
        <source>Replaces an icon image of a Windows executable in place with the image of the same size</source>
        <translation>Remplace sur place une image d&apos;icône d&apos;un exécutable Windows par l&apos;image de même taille</translation>
    </message>
    <message>
        <source>Describe a file as JSON (package, executable, high scores, raw streams)</source>
        <translation>Décrit un fichier en JSON (paquet, exécutable, meilleurs temps, flux bruts)</translation>
    </message>
    <message>
        <source>Show the piece grid of every difficulty level for a picture</source>
        <translation>Affiche la grille des pièces de chaque niveau de difficulté pour une image</translation>
    </message>
    <message>
        <source>Writes a new puzzle executable: a copy of a puzzle executable carrying its project and the given pictures</source>
        <translation>Écrit un nouveau programme de puzzle : une copie d&apos;un programme de puzzle avec son projet et les images indiquées</translation>
    </message>
    <message>
        <source>Cut a picture and write the cut as a saved game (.jsw)</source>
        <translation>Découpe une image et écrit le découpage comme partie sauvegardée (.jsw)</translation>
    </message>
    <message>
        <source>Edits a high score file</source>
        <translation>Modifie un fichier de meilleurs temps</translation>
    </message>
    <message>
        <source>Cut a picture, solve it on a headless board and write the last frame (PNG)</source>
        <translation>Découpe une image, la résout sur un plateau invisible et écrit la dernière vue (PNG)</translation>
    </message>
    <message>
        <source>Play a sound clip through the game&apos;s player on a silent driver and measure it</source>
        <translation>Joue un son avec le lecteur du jeu sur un pilote muet et le mesure</translation>
    </message>
    <message>
        <source>Generate the piece-template library (all.qvjc)</source>
        <translation>Génère la bibliothèque de modèles de pièces (all.qvjc)</translation>
    </message>
    <message>
        <source>Writes a package (or an executable&apos;s package) as a manifest and its assets</source>
        <translation>Écrit un paquet (ou le paquet d&apos;un exécutable) sous forme de manifeste et de ses fichiers</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Print this help message and exit</source>
        <translation>Affiche cette aide et quitte</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Utilisation</translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation>OPTIONS</translation>
    </message>
    <message>
        <source>SUBCOMMAND</source>
        <translation>SOUS-COMMANDE</translation>
    </message>
    <message>
        <source>Positionals</source>
        <translation>Arguments</translation>
    </message>
    <message>
        <source>REQUIRED</source>
        <translation>OBLIGATOIRE</translation>
    </message>
    <message>
        <source>Excludes</source>
        <translation>Exclut</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Requiert</translation>
    </message>
    <message>
        <source>jigsaw-pack: builds, inspects and edits puzzle packages and their files</source>
        <translation>jigsaw-pack : construit, examine et modifie les paquets de puzzle et leurs fichiers</translation>
    </message>
    <message>
        <source>Display program version information and exit</source>
        <translation>Affiche la version du programme et quitte</translation>
    </message>
    <message>
        <source>Subcommands</source>
        <translation>Sous-commandes</translation>
    </message>
    <message>
        <source>piece-template library &quot;%1&quot; not found (see --library)</source>
        <translation>bibliothèque de modèles de pièces « %1 » introuvable (voir --library)</translation>
    </message>
    <message>
        <source>the manifest; its assets are found relative to it</source>
        <translation>le manifeste ; ses fichiers sont cherchés par rapport à lui</translation>
    </message>
    <message>
        <source>the package to write (- for standard output)</source>
        <translation>le paquet à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>the piece-template library (default: the installed all.qvjc)</source>
        <translation>la bibliothèque de modèles de pièces (par défaut : le all.qvjc installé)</translation>
    </message>
    <message>
        <source>picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)</source>
        <translation>fichier image (JPEG, PNG, GIF, BMP, ICO ; - pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>difficulty level 0..9</source>
        <translation>niveau de difficulté 0..9</translation>
    </message>
    <message>
        <source>seed of the random cut (default: from the clock)</source>
        <translation>graine du découpage aléatoire (par défaut : tirée de l&apos;horloge)</translation>
    </message>
    <message>
        <source>playing-area size WxH (default 1024x768)</source>
        <translation>taille du plateau LxH (par défaut 1024x768)</translation>
    </message>
    <message>
        <source>cut without turned pieces</source>
        <translation>découper sans pièces tournées</translation>
    </message>
    <message>
        <source>draw the pieces at their home positions, without shadows</source>
        <translation>dessiner les pièces à leur place, sans ombres</translation>
    </message>
    <message>
        <source>also write the cut as a saved game (.jsw)</source>
        <translation>écrire aussi le découpage comme partie sauvegardée (.jsw)</translation>
    </message>
    <message>
        <source>program path stored in the saved game</source>
        <translation>chemin du programme enregistré dans la partie sauvegardée</translation>
    </message>
    <message>
        <source>picture identifier stored in the saved game</source>
        <translation>identifiant d&apos;image enregistré dans la partie sauvegardée</translation>
    </message>
    <message>
        <source>PNG sheet to write (- for standard output)</source>
        <translation>planche PNG à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>piece-template library (default: the installed all.qvjc)</source>
        <translation>bibliothèque de modèles de pièces (par défaut : le all.qvjc installé)</translation>
    </message>
    <message>
        <source>picture to cut (- for standard input)</source>
        <translation>image à découper (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>template level, 0 to 9</source>
        <translation>niveau de modèles, de 0 à 9</translation>
    </message>
    <message>
        <source>seed of the cut</source>
        <translation>graine du découpage</translation>
    </message>
    <message>
        <source>playing area, WxH</source>
        <translation>plateau, LxH</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a BMP, JPEG or GIF picture</source>
        <translation>« %1 » n&apos;est pas une image BMP, JPEG ou GIF</translation>
    </message>
    <message>
        <source>no puzzle picture ID left for &quot;%1&quot;</source>
        <translation>plus d&apos;identifiant d&apos;image de puzzle libre pour « %1 »</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>« %1 » est vide.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a puzzle package.</source>
        <translation>« %1 » n&apos;est pas un paquet de puzzle.</translation>
    </message>
    <message>
        <source>give either --extra or --extra-pictures</source>
        <translation>indiquez soit --extra, soit --extra-pictures</translation>
    </message>
    <message>
        <source>the extra block is too large</source>
        <translation>le bloc supplémentaire est trop grand</translation>
    </message>
    <message>
        <source>the executable whose stub is used (- for standard input)</source>
        <translation>l&apos;exécutable dont le programme de base est repris (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>the package to append (- for standard input)</source>
        <translation>le paquet à joindre (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>the extra block to append behind it</source>
        <translation>le bloc supplémentaire à joindre à la suite</translation>
    </message>
    <message>
        <source>BMP, JPEG or GIF pictures to carry in the extra block; they replace the package&apos;s puzzle pictures when the executable starts</source>
        <translation>images BMP, JPEG ou GIF à placer dans le bloc supplémentaire ; elles remplacent les images de puzzle du paquet au lancement de l&apos;exécutable</translation>
    </message>
    <message>
        <source>the executable to write (- for standard output)</source>
        <translation>l&apos;exécutable à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>Do not run strip(1) or any tool that rewrites executables on the result: it cuts off the appended package.</source>
        <translation>N&apos;appliquez pas strip(1) ni aucun outil qui réécrit les exécutables au résultat : il supprimerait le paquet joint.</translation>
    </message>
    <message>
        <source>the executable (- for standard input)</source>
        <translation>l&apos;exécutable (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>the stub to write (- for standard output)</source>
        <translation>le programme de base à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>This is the only safe way to strip a puzzle executable: strip(1) and the like cut off the appended package without a trace.</source>
        <translation>C&apos;est la seule façon sûre d&apos;alléger un programme de puzzle : strip(1) et ses semblables suppriment le paquet joint sans laisser de trace.</translation>
    </message>
    <message>
        <source>%1 wants WIDTHxHEIGHT, both above 0</source>
        <translation>%1 attend LARGEURxHAUTEUR, toutes deux supérieures à 0</translation>
    </message>
    <message>
        <source>picture size WxH</source>
        <translation>taille de l&apos;image LxH</translation>
    </message>
    <message>
        <source>playing-area size WxH</source>
        <translation>taille du plateau LxH</translation>
    </message>
    <message>
        <source>fewest pieces wanted</source>
        <translation>nombre minimal de pièces voulu</translation>
    </message>
    <message>
        <source>most pieces wanted</source>
        <translation>nombre maximal de pièces voulu</translation>
    </message>
    <message>
        <source>--min and --max want piece counts of 0 or more</source>
        <translation>--min et --max attendent des nombres de pièces de 0 ou plus</translation>
    </message>
    <message>
        <source>--min wants no more pieces than --max</source>
        <translation>--min ne doit pas demander plus de pièces que --max</translation>
    </message>
    <message>
        <source>the executable, rewritten in place</source>
        <translation>l&apos;exécutable, réécrit sur place</translation>
    </message>
    <message>
        <source>the icon file (.ico; - for standard input)</source>
        <translation>le fichier d&apos;icône (.ico ; - pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>the icon resource to replace; 0 for the first one</source>
        <translation>la ressource d&apos;icône à remplacer ; 0 pour la première</translation>
    </message>
    <message>
        <source>unknown stream format &quot;%1&quot;</source>
        <translation>format de flux inconnu « %1 »</translation>
    </message>
    <message>
        <source>a damaged saved game: %1</source>
        <translation>une partie sauvegardée endommagée : %1</translation>
    </message>
    <message>
        <source>not a file of any known kind</source>
        <translation>ce fichier n&apos;est d&apos;aucun type connu</translation>
    </message>
    <message>
        <source>the file to describe (- for standard input)</source>
        <translation>le fichier à décrire (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>decode a raw stream: scripts, script, action, action-group, sound-formats</source>
        <translation>décoder un flux brut : scripts, script, action, action-group, sound-formats</translation>
    </message>
    <message>
        <source>picture size WxH instead of a picture</source>
        <translation>taille d&apos;image LxH à la place d&apos;une image</translation>
    </message>
    <message>
        <source>levels needs a picture or --size</source>
        <translation>levels demande une image ou --size</translation>
    </message>
    <message>
        <source>&quot;%1&quot; carries no puzzle package.</source>
        <translation>« %1 » ne contient aucun paquet de puzzle.</translation>
    </message>
    <message>
        <source>Cannot read the puzzle package of &quot;%1&quot;: %2</source>
        <translation>Impossible de lire le paquet de puzzle de « %1 » : %2</translation>
    </message>
    <message>
        <source>the puzzle executable to copy, with its package (- for standard input)</source>
        <translation>le programme de puzzle à copier, avec son paquet (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>a picture to carry (.bmp, .jpg or .gif)</source>
        <translation>une image à embarquer (.bmp, .jpg ou .gif)</translation>
    </message>
    <message>
        <source>path of the program stored in the file</source>
        <translation>chemin du programme enregistré dans le fichier</translation>
    </message>
    <message>
        <source>identifier of the picture in its package</source>
        <translation>identifiant de l&apos;image dans son paquet</translation>
    </message>
    <message>
        <source>saved game to write (- for standard output)</source>
        <translation>partie sauvegardée à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>--level must be 0 (Easy), 1 (Normal), 2 (Hard), 3 (Very Easy) or 6 to 9 (500 to 5000 pieces)</source>
        <translation>--level doit valoir 0 (Facile), 1 (Normal), 2 (Difficile), 3 (Très facile) ou 6 à 9 (500 à 5000 pièces)</translation>
    </message>
    <message>
        <source>--time must be 0 to 2147483647 seconds</source>
        <translation>--time doit être compris entre 0 et 2147483647 secondes</translation>
    </message>
    <message>
        <source>Adds one entry to a high score file, creating it when absent</source>
        <translation>Ajoute une entrée à un fichier de meilleurs temps, en le créant s&apos;il n&apos;existe pas</translation>
    </message>
    <message>
        <source>the high score file</source>
        <translation>le fichier des meilleurs temps</translation>
    </message>
    <message>
        <source>0 Easy, 1 Normal, 2 Hard, 3 Very Easy, 6..9 the large levels</source>
        <translation>0 Facile, 1 Normal, 2 Difficile, 3 Très facile, 6..9 les grands niveaux</translation>
    </message>
    <message>
        <source>the player&apos;s name</source>
        <translation>le nom du joueur</translation>
    </message>
    <message>
        <source>the time in seconds</source>
        <translation>le temps en secondes</translation>
    </message>
    <message>
        <source>PNG file to write (- for standard output)</source>
        <translation>fichier PNG à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>The solve did not finish.</source>
        <translation>La résolution ne s&apos;est pas terminée.</translation>
    </message>
    <message>
        <source>The solve ended without a win.</source>
        <translation>La résolution s&apos;est terminée sans victoire.</translation>
    </message>
    <message>
        <source>Unknown sound format &quot;%1&quot;</source>
        <translation>Format de son inconnu « %1 »</translation>
    </message>
    <message>
        <source>Unknown sound format</source>
        <translation>Format de son inconnu</translation>
    </message>
    <message>
        <source>the decoder reported %1 problem(s), the first: %2</source>
        <translation>le décodeur a signalé %1 problème(s), le premier : %2</translation>
    </message>
    <message>
        <source>The sound did not finish playing</source>
        <translation>Le son n&apos;a pas été joué jusqu&apos;au bout</translation>
    </message>
    <message>
        <source>the sound clip (- for standard input)</source>
        <translation>le son (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>wav, midi, mp3 or wma; by default from the file&apos;s content</source>
        <translation>wav, midi, mp3 ou wma ; par défaut, d&apos;après le contenu du fichier</translation>
    </message>
    <message>
        <source>library file to write (- for standard output)</source>
        <translation>fichier de bibliothèque à écrire (- pour la sortie standard)</translation>
    </message>
    <message>
        <source>seed of the shapes; the default gives the shipped library</source>
        <translation>graine des formes ; la valeur par défaut donne la bibliothèque fournie</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a package nor an executable that carries one</source>
        <translation>« %1 » n&apos;est ni un paquet ni un exécutable qui en contient un</translation>
    </message>
    <message>
        <source>a package file, or an executable carrying one (- for standard input)</source>
        <translation>un fichier de paquet, ou un exécutable qui en contient un (- pour l&apos;entrée standard)</translation>
    </message>
    <message>
        <source>the folder to write into</source>
        <translation>le dossier où écrire</translation>
    </message>
    <message>
        <source>the manifest&apos;s seed; a stored cut computed while writing comes out the same only with the seed it was built with</source>
        <translation>la graine du manifeste ; un découpage enregistré calculé à l&apos;écriture ne ressort identique qu&apos;avec la graine qui a servi à le construire</translation>
    </message>
    <message>
        <source>carry the package&apos;s piece templates instead of choosing them from the library</source>
        <translation>reprendre les modèles de pièces du paquet au lieu de les choisir dans la bibliothèque</translation>
    </message>
    <message>
        <source>cannot create a temporary file in %1: %2</source>
        <translation>impossible de créer un fichier temporaire dans %1 : %2</translation>
    </message>
    <message>
        <source>only one file can be read from standard input</source>
        <translation>un seul fichier peut être lu sur l&apos;entrée standard</translation>
    </message>
    <message>
        <source>standard input is larger than 1 GiB</source>
        <translation>l&apos;entrée standard dépasse 1 Gio</translation>
    </message>
    <message>
        <source>the output for standard output was not written</source>
        <translation>la sortie destinée à la sortie standard n&apos;a pas été écrite</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>option inconnue « %1 »</translation>
    </message>
    <message>
        <source>unknown subcommand &apos;%1&apos;</source>
        <translation>sous-commande inconnue « %1 »</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>argument inattendu « %1 »</translation>
    </message>
</context>
</TS>
