<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Pictures to piece together</source>
        <translation>Bilder zum Zusammensetzen</translation>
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
        <translation>Freie Software unter der GNU General Public License, Version 2 oder neuer (GPL-2.0-or-later).</translation>
    </message>
    <message>
        <source>Credits:</source>
        <translation>Mitwirkende:</translation>
    </message>
    <message>
        <source>The Tovimar Jigsaw developers, with Qt, SDL, FFmpeg, libjpeg and zlib</source>
        <translation>Das Entwicklerteam von Tovimar Jigsaw, mit Qt, SDL, FFmpeg, libjpeg und zlib</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1: %2 (see %1 --help)</source>
        <translation>%1: %2 (siehe %1 --help)</translation>
    </message>
    <message>
        <source>Plays a jigsaw puzzle: the package appended to this program, the PACKAGE file named, or the demo.</source>
        <translation>Spielt ein Puzzle: das an dieses Programm angehängte Paket, die angegebene PAKET-Datei oder die Demo.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Zeigt diese Hilfe an und beendet das Programm.</translation>
    </message>
    <message>
        <source>Shows the version and ends.</source>
        <translation>Zeigt die Version an und beendet das Programm.</translation>
    </message>
    <message>
        <source>Deletes PACKAGE when the game ends.</source>
        <translation>Löscht PAKET, wenn das Spiel endet.</translation>
    </message>
    <message>
        <source>The puzzle package to play (ignored by a program that carries its own). Without one, the installed demo is played.</source>
        <translation>Das zu spielende Puzzlepaket (ein Programm mit eigenem Paket übergeht es). Ohne Paket wird die installierte Demo gespielt.</translation>
    </message>
    <message>
        <source>With -T: a file in the folder where relative HTML page names are looked up.</source>
        <translation>Mit -T: eine Datei in dem Ordner, in dem relative Namen von HTML-Seiten gesucht werden.</translation>
    </message>
    <message>
        <source>-T needs the PACKAGE it deletes</source>
        <translation>-T braucht das PAKET, das es löschen soll</translation>
    </message>
    <message>
        <source>too many arguments</source>
        <translation>zu viele Argumente</translation>
    </message>
    <message>
        <source>no puzzle package: name a PACKAGE file (the demo, %1, is not installed)</source>
        <translation>kein Puzzlepaket: Geben Sie eine PAKET-Datei an (die Demo, %1, ist nicht installiert)</translation>
    </message>
    <message>
        <source>PACKAGE</source>
        <translation>PAKET</translation>
    </message>
    <message>
        <source>[PACKAGE</source>
        <translation>[PAKET</translation>
    </message>
</context>
<context>
    <name>CutProgressWindow</name>
    <message>
        <source>Creating Pieces Data...</source>
        <translation>Puzzleteile werden erstellt …</translation>
    </message>
    <message>
        <source>Building ...</source>
        <translation>Wird erstellt …</translation>
    </message>
</context>
<context>
    <name>DifficultyDialog</name>
    <message>
        <source>&lt; 25 pieces</source>
        <translation>&lt; 25 Teile</translation>
    </message>
    <message>
        <source>25 - 50 pieces</source>
        <translation>25 – 50 Teile</translation>
    </message>
    <message>
        <source>50 -100 pieces</source>
        <translation>50 – 100 Teile</translation>
    </message>
    <message>
        <source>100 - 150 pieces</source>
        <translation>100 – 150 Teile</translation>
    </message>
    <message>
        <source>150 - 200 pieces</source>
        <translation>150 – 200 Teile</translation>
    </message>
    <message>
        <source>&gt; 200 pieces</source>
        <translation>&gt; 200 Teile</translation>
    </message>
    <message>
        <source>Change Difficulty</source>
        <translation>Schwierigkeitsgrad</translation>
    </message>
    <message>
        <source>Change Your Pieces :</source>
        <translation>Anzahl der Teile:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>400 - 600 pieces</source>
        <translation>400 – 600 Teile</translation>
    </message>
    <message>
        <source>800 - 1200 pieces</source>
        <translation>800 – 1200 Teile</translation>
    </message>
    <message>
        <source>1600 - 2400 pieces</source>
        <translation>1600 – 2400 Teile</translation>
    </message>
    <message>
        <source>4000 - 6000 pieces</source>
        <translation>4000 – 6000 Teile</translation>
    </message>
</context>
<context>
    <name>GameSession</name>
    <message>
        <source>Jigsaw Saved Data (*.jsw)|*.jsw</source>
        <translation>Gespeicherte Puzzlespiele (*.jsw)|*.jsw</translation>
    </message>
    <message>
        <source>Save Jigsaw Data</source>
        <translation>Spiel speichern</translation>
    </message>
    <message>
        <source>Game is successfully saved into file %1</source>
        <translation>Das Spiel wurde in der Datei %1 gespeichert.</translation>
    </message>
    <message>
        <source>Write Stream Error</source>
        <translation>Fehler beim Schreiben</translation>
    </message>
    <message>
        <source>Unable to save game</source>
        <translation>Das Spiel konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Open Jigsaw Saved Data</source>
        <translation>Gespeichertes Spiel öffnen</translation>
    </message>
    <message>
        <source>File %1 not found.</source>
        <translation>Die Datei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unable to load JSW file. %1 was not generated by this application or image used for jigsaw pieces and/or total pieces have changed. This may lead to incorrect result.</source>
        <translation>Die JSW-Datei kann nicht geladen werden. %1 wurde nicht mit diesem Programm erstellt, oder das Bild der Puzzleteile bzw. die Anzahl der Teile hat sich geändert. Das Ergebnis kann fehlerhaft sein.</translation>
    </message>
    <message>
        <source>Unable to load JSW file. %1 is damaged or is not a saved game.</source>
        <translation>Die JSW-Datei kann nicht geladen werden. %1 ist beschädigt oder kein gespeichertes Spiel.</translation>
    </message>
    <message>
        <source>Save Picture</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|</source>
        <translation>Windows-Bitmap (*.bmp)|*.bmp|JPEG-Bild (*.jpg)|*.jpg|</translation>
    </message>
    <message>
        <source>Unable to save picture</source>
        <translation>Das Bild konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Picture successfully saved into file %1</source>
        <translation>Das Bild wurde in der Datei %1 gespeichert.</translation>
    </message>
    <message>
        <source>The help file %1 was not found.</source>
        <translation>Die Hilfedatei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Invalid picture index.</source>
        <translation>Ungültige Bildnummer.</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Project doesn&apos;t contain valid data.</source>
        <translation>Das Projekt enthält keine gültigen Daten.</translation>
    </message>
    <message>
        <source>The clock was stopped during this round, so its time does not count as a best time.</source>
        <translation>Die Uhr war in dieser Runde angehalten, daher zählt die Zeit nicht als Bestzeit.</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; cannot be shown: %2</source>
        <translation>Das Bild „%1“ kann nicht angezeigt werden: %2</translation>
    </message>
    <message>
        <source>Project contains saved game data. Play saved game?</source>
        <translation>Das Projekt enthält ein gespeichertes Spiel. Gespeichertes Spiel fortsetzen?</translation>
    </message>
    <message>
        <source>No more image to play. Play again from first image?</source>
        <translation>Es gibt keine weiteren Bilder. Noch einmal mit dem ersten Bild beginnen?</translation>
    </message>
    <message>
        <source>Play again?</source>
        <translation>Noch einmal spielen?</translation>
    </message>
    <message>
        <source>Win</source>
        <translation>Gewonnen</translation>
    </message>
    <message>
        <source>You Win!</source>
        <translation>Gewonnen!</translation>
    </message>
    <message>
        <source>Auto solve complete</source>
        <translation>Automatisch gelöst</translation>
    </message>
    <message>
        <source>Win with cheat</source>
        <translation>Mit Hilfe gewonnen</translation>
    </message>
    <message>
        <source>You win but you cheat %1X</source>
        <translation>Gewonnen, aber mit %1 Hilfen</translation>
    </message>
    <message>
        <source>Time to complete puzzle: </source>
        <translation>Benötigte Zeit: </translation>
    </message>
    <message>
        <source>Lose</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>You Lose!</source>
        <translation>Verloren!</translation>
    </message>
    <message>
        <source>Your estimated time to solve:</source>
        <translation>Geschätzte Zeit zum Lösen:</translation>
    </message>
    <message>
        <source>The skin button %1</source>
        <translation>Die Skin-Schaltfläche %1</translation>
    </message>
    <message>
        <source>%1 has an impossible size of %2 x %3 pixels.</source>
        <translation>%1 hat eine unmögliche Größe von %2 × %3 Pixeln.</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message>
        <source>hover</source>
        <translation>unter dem Mauszeiger</translation>
    </message>
    <message>
        <source>pressed</source>
        <translation>gedrückt</translation>
    </message>
    <message>
        <source>%1 has a %2 picture of %3 bytes; a %4 x %5 button needs %6.</source>
        <translation>%1 hat für den Zustand „%2“ ein Bild von %3 Bytes; eine Schaltfläche von %4 × %5 braucht %6.</translation>
    </message>
    <message>
        <source>The skin picture cannot be shown: %1</source>
        <translation>Das Skin-Bild kann nicht angezeigt werden: %1</translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation>%1 besuchen</translation>
    </message>
    <message>
        <source>Project doesn&apos;t contain any bitmap.</source>
        <translation>Das Projekt enthält kein Bild.</translation>
    </message>
    <message>
        <source>Quit %1?</source>
        <translation>%1 beenden?</translation>
    </message>
    <message>
        <source>%1 The high scores start empty; the file %2 is kept until a new score is entered.</source>
        <translation>%1 Die Bestenliste beginnt leer; die Datei %2 bleibt erhalten, bis eine neue Bestzeit eingetragen wird.</translation>
    </message>
    <message>
        <source>Unable to save the high scores into file %1. %2</source>
        <translation>Die Bestenliste konnte nicht in der Datei %1 gespeichert werden. %2</translation>
    </message>
    <message>
        <source>This desktop has no program to open %1 with. Installing xdg-utils lets the game open its help and links.</source>
        <translation>Auf diesem Desktop gibt es kein Programm, das %1 öffnen kann. Installieren Sie xdg-utils, damit das Spiel seine Hilfe und Links öffnen kann.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Unknown banner picture type %1</source>
        <translation>Unbekannter Bildtyp %1 für ein Banner</translation>
    </message>
</context>
<context>
    <name>HighScoreListDialog</name>
    <message>
        <source>High Score</source>
        <translation>Bestenliste</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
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
        <translation>Unter den besten zehn</translation>
    </message>
    <message>
        <source>Enter Your Name :</source>
        <translation>Ihr Name:</translation>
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
        <translation>„%1“ ist keine Bestenlisten-Datei.</translation>
    </message>
    <message>
        <source>The high score file is damaged.</source>
        <translation>Die Bestenlisten-Datei ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>HtmlScreen</name>
    <message>
        <source>Error Loading</source>
        <translation>Fehler beim Laden</translation>
    </message>
    <message>
        <source>URL:&lt;b&gt;%1&lt;/b&gt; cannot be found.</source>
        <translation>Die Adresse &lt;b&gt;%1&lt;/b&gt; wurde nicht gefunden.</translation>
    </message>
</context>
<context>
    <name>LargeLevels</name>
    <message>
        <source>The photo&apos;s shape leaves no grid for this difficulty level.</source>
        <translation>Das Seitenverhältnis des Fotos lässt für diesen Schwierigkeitsgrad kein Raster zu.</translation>
    </message>
    <message>
        <source>This difficulty level needs a larger photo: at least %1 x %2 pixels.</source>
        <translation>Dieser Schwierigkeitsgrad braucht ein größeres Foto: mindestens %1 × %2 Pixel.</translation>
    </message>
</context>
<context>
    <name>NewExeQuestions</name>
    <message>
        <source>Open Image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif</source>
        <translation>Windows-Bitmap (*.bmp)|*.bmp|JPEG-Bild (*.jpg)|*.jpg|GIF-Bild (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>Save Executable Output As</source>
        <translation>Programm speichern unter</translation>
    </message>
    <message>
        <source>Windows Executable (*.exe)|*.exe</source>
        <translation>Windows-Programm (*.exe)|*.exe</translation>
    </message>
    <message>
        <source>%1 is created successfuly.</source>
        <translation>%1 wurde erstellt.</translation>
    </message>
    <message>
        <source>

It plays without sound and HTML pages there: the game&apos;s modules are not found from %1.</source>
        <translation>

Dort läuft es ohne Ton und ohne HTML-Seiten: Von %1 aus sind die Module des Spiels nicht zu finden.</translation>
    </message>
</context>
<context>
    <name>NextPictureDialog</name>
    <message>
        <source>Next Bitmap</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Continue With Next Bitmap ?</source>
        <translation>Mit dem nächsten Bild weitermachen?</translation>
    </message>
    <message>
        <source>Play Next Bitmap</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Play Current Bitmap</source>
        <translation>Dieses Bild noch einmal</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Aufhören</translation>
    </message>
</context>
<context>
    <name>PictureChooserDialog</name>
    <message>
        <source>Choose Image to Play</source>
        <translation>Bild auswählen</translation>
    </message>
    <message>
        <source>Bitmap List :</source>
        <translation>Bilder:</translation>
    </message>
    <message>
        <source>Preview :</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
</context>
<context>
    <name>PieceCutter</name>
    <message>
        <source>The project has no piece templates to cut with.</source>
        <translation>Das Projekt enthält keine Teilevorlagen zum Zerschneiden.</translation>
    </message>
    <message>
        <source>The picture is empty.</source>
        <translation>Das Bild ist leer.</translation>
    </message>
    <message>
        <source>A piece template index does not fit the piece record.</source>
        <translation>Eine Nummer einer Teilevorlage passt nicht in den Datensatz des Teils.</translation>
    </message>
    <message>
        <source>The saved game&apos;s piece grid is not valid.</source>
        <translation>Das Raster der Teile im gespeicherten Spiel ist ungültig.</translation>
    </message>
    <message>
        <source>The solution picture would be too large.</source>
        <translation>Das Lösungsbild wäre zu groß.</translation>
    </message>
    <message>
        <source>The saved game does not match the picture&apos;s piece grid.</source>
        <translation>Das gespeicherte Spiel passt nicht zum Raster der Teile dieses Bildes.</translation>
    </message>
    <message>
        <source>The saved game holds a piece that is not valid.</source>
        <translation>Das gespeicherte Spiel enthält ein ungültiges Teil.</translation>
    </message>
    <message>
        <source>The piece library has no horizontal templates.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält keine waagerechten Vorlagen.</translation>
    </message>
    <message>
        <source>The piece library has no vertical templates.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält keine senkrechten Vorlagen.</translation>
    </message>
</context>
<context>
    <name>PlayAgainDialog</name>
    <message>
        <source>Play</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>Play Again ?</source>
        <translation>Noch einmal spielen?</translation>
    </message>
    <message>
        <source>Play Again</source>
        <translation>Noch einmal</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Aufhören</translation>
    </message>
</context>
<context>
    <name>PuzzleBoard</name>
    <message>
        <source>Solve all pieces?</source>
        <translation>Alle Teile automatisch legen?</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[Optionen]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Argumente:</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>Unbekannte Option „%1“.</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>Unbekannte Optionen: %1.</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>Fehlender Wert nach „%1“.</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>Unerwarteter Wert nach „%1“.</translation>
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
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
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
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Resume the round you left?</source>
        <translation>Die unterbrochene Runde fortsetzen?</translation>
    </message>
    <message>
        <source>Pieces placed: %1 of %2</source>
        <translation>Gelegte Teile: %1 von %2</translation>
    </message>
    <message>
        <source>Time: %1</source>
        <translation>Zeit: %1</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>RoundEndDialog</name>
    <message>
        <source>You Win!</source>
        <translation>Gewonnen!</translation>
    </message>
    <message>
        <source>You Win</source>
        <translation>Gewonnen</translation>
    </message>
    <message>
        <source>Time To Complete Puzzle :</source>
        <translation>Benötigte Zeit:</translation>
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
        <translation>Skin auswählen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Skin #%1</source>
        <translation>Skin %1</translation>
    </message>
</context>
<context>
    <name>SolutionWindow</name>
    <message>
        <source>Solution</source>
        <translation>Lösung</translation>
    </message>
</context>
<context>
    <name>TemplateLibrary</name>
    <message>
        <source>The piece library has no size for this difficulty level.</source>
        <translation>Die Bibliothek der Teilevorlagen hat keine Größe für diesen Schwierigkeitsgrad.</translation>
    </message>
    <message>
        <source>The piece library has no horizontal templates for the chosen size.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält für die gewählte Größe keine waagerechten Vorlagen.</translation>
    </message>
    <message>
        <source>The piece library has no vertical templates for the chosen size.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält für die gewählte Größe keine senkrechten Vorlagen.</translation>
    </message>
    <message>
        <source>The piece library has a template of no size.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält eine Vorlage ohne Größe.</translation>
    </message>
    <message>
        <source>The piece library has a template for a size it does not list.</source>
        <translation>Die Bibliothek der Teilevorlagen enthält eine Vorlage für eine Größe, die sie nicht aufführt.</translation>
    </message>
    <message>
        <source>The piece template index is out of range.</source>
        <translation>Die Nummer der Teilevorlage liegt außerhalb des gültigen Bereichs.</translation>
    </message>
    <message>
        <source>No piece size has been chosen for the picture.</source>
        <translation>Für das Bild wurde keine Teilegröße gewählt.</translation>
    </message>
</context>
<context>
    <name>jig::qtui::QtMainWindow</name>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>%p% assembled</source>
        <translation>%p % fertig</translation>
    </message>
    <message>
        <source>Share of the picture assembled</source>
        <translation>Anteil des Bildes, der schon zusammengesetzt ist</translation>
    </message>
    <message>
        <source>Pieces left</source>
        <translation>Übrige Teile</translation>
    </message>
    <message>
        <source>Pieces</source>
        <translation>Teile</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
</context>
<context>
    <name>jigsaw-pack</name>
    <message>
        <source>Builds a puzzle package from a TOML manifest (docs/manifest.md)</source>
        <translation>Erstellt ein Puzzlepaket aus einem TOML-Manifest (docs/manifest.md)</translation>
    </message>
    <message>
        <source>Cut a picture into pieces and draw them on a PNG sheet</source>
        <translation>Zerschneidet ein Bild in Teile und zeichnet sie auf ein PNG-Blatt</translation>
    </message>
    <message>
        <source>Writes a puzzle executable: a stub with a package and extra block behind it</source>
        <translation>Schreibt ein Puzzleprogramm: einen Programmkern mit angehängtem Paket und Zusatzblock</translation>
    </message>
    <message>
        <source>Writes the stub of an executable, without its appended data</source>
        <translation>Schreibt den Programmkern eines Programms ohne die angehängten Daten</translation>
    </message>
    <message>
        <source>Show the solution grid and piece scale for a piece-count range</source>
        <translation>Zeigt das Lösungsraster und den Maßstab der Teile für einen Bereich von Teilezahlen</translation>
    </message>
    <message>
        <source>Replaces an icon image of a Windows executable in place with the image of the same size</source>
        <translation>Ersetzt ein Symbolbild eines Windows-Programms an Ort und Stelle durch das Bild gleicher Größe</translation>
    </message>
    <message>
        <source>Describe a file as JSON (package, executable, high scores, raw streams)</source>
        <translation>Beschreibt eine Datei als JSON (Paket, Programm, Bestenliste, Rohdatenströme)</translation>
    </message>
    <message>
        <source>Show the piece grid of every difficulty level for a picture</source>
        <translation>Zeigt das Raster der Teile jedes Schwierigkeitsgrads für ein Bild</translation>
    </message>
    <message>
        <source>Writes a new puzzle executable: a copy of a puzzle executable carrying its project and the given pictures</source>
        <translation>Schreibt ein neues Puzzleprogramm: eine Kopie eines Puzzleprogramms mit seinem Projekt und den angegebenen Bildern</translation>
    </message>
    <message>
        <source>Cut a picture and write the cut as a saved game (.jsw)</source>
        <translation>Zerschneidet ein Bild und schreibt das Ergebnis als gespeichertes Spiel (.jsw)</translation>
    </message>
    <message>
        <source>Edits a high score file</source>
        <translation>Bearbeitet eine Bestenlisten-Datei</translation>
    </message>
    <message>
        <source>Cut a picture, solve it on a headless board and write the last frame (PNG)</source>
        <translation>Zerschneidet ein Bild, löst es auf einem unsichtbaren Spielfeld und schreibt das letzte Bild (PNG)</translation>
    </message>
    <message>
        <source>Play a sound clip through the game&apos;s player on a silent driver and measure it</source>
        <translation>Spielt einen Klang mit dem Player des Spiels über einen stummen Treiber ab und misst ihn</translation>
    </message>
    <message>
        <source>Generate the piece-template library (all.qvjc)</source>
        <translation>Erzeugt die Bibliothek der Teilevorlagen (all.qvjc)</translation>
    </message>
    <message>
        <source>Writes a package (or an executable&apos;s package) as a manifest and its assets</source>
        <translation>Schreibt ein Paket (oder das Paket eines Programms) als Manifest mit seinen Dateien</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Print this help message and exit</source>
        <translation>Zeigt diese Hilfe an und beendet das Programm</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Aufruf</translation>
    </message>
    <message>
        <source>OPTIONS</source>
        <translation>OPTIONEN</translation>
    </message>
    <message>
        <source>SUBCOMMAND</source>
        <translation>UNTERBEFEHL</translation>
    </message>
    <message>
        <source>Positionals</source>
        <translation>Argumente</translation>
    </message>
    <message>
        <source>REQUIRED</source>
        <translation>ERFORDERLICH</translation>
    </message>
    <message>
        <source>Excludes</source>
        <translation>Schließt aus</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Benötigt</translation>
    </message>
    <message>
        <source>jigsaw-pack: builds, inspects and edits puzzle packages and their files</source>
        <translation>jigsaw-pack: erstellt, untersucht und bearbeitet Puzzlepakete und ihre Dateien</translation>
    </message>
    <message>
        <source>Display program version information and exit</source>
        <translation>Zeigt die Programmversion an und beendet das Programm</translation>
    </message>
    <message>
        <source>Subcommands</source>
        <translation>Unterbefehle</translation>
    </message>
    <message>
        <source>piece-template library &quot;%1&quot; not found (see --library)</source>
        <translation>Bibliothek der Teilevorlagen „%1“ nicht gefunden (siehe --library)</translation>
    </message>
    <message>
        <source>the manifest; its assets are found relative to it</source>
        <translation>das Manifest; seine Dateien werden relativ dazu gesucht</translation>
    </message>
    <message>
        <source>the package to write (- for standard output)</source>
        <translation>das zu schreibende Paket (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>the piece-template library (default: the installed all.qvjc)</source>
        <translation>die Bibliothek der Teilevorlagen (Vorgabe: die installierte all.qvjc)</translation>
    </message>
    <message>
        <source>picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)</source>
        <translation>Bilddatei (JPEG, PNG, GIF, BMP, ICO; - für die Standardeingabe)</translation>
    </message>
    <message>
        <source>difficulty level 0..9</source>
        <translation>Schwierigkeitsgrad 0..9</translation>
    </message>
    <message>
        <source>seed of the random cut (default: from the clock)</source>
        <translation>Startwert des zufälligen Schnitts (Vorgabe: aus der Uhrzeit)</translation>
    </message>
    <message>
        <source>playing-area size WxH (default 1024x768)</source>
        <translation>Größe des Spielfelds BxH (Vorgabe 1024x768)</translation>
    </message>
    <message>
        <source>cut without turned pieces</source>
        <translation>ohne gedrehte Teile schneiden</translation>
    </message>
    <message>
        <source>draw the pieces at their home positions, without shadows</source>
        <translation>die Teile an ihrem Zielplatz zeichnen, ohne Schatten</translation>
    </message>
    <message>
        <source>also write the cut as a saved game (.jsw)</source>
        <translation>den Schnitt zusätzlich als gespeichertes Spiel (.jsw) schreiben</translation>
    </message>
    <message>
        <source>program path stored in the saved game</source>
        <translation>im gespeicherten Spiel abgelegter Programmpfad</translation>
    </message>
    <message>
        <source>picture identifier stored in the saved game</source>
        <translation>im gespeicherten Spiel abgelegte Bildkennung</translation>
    </message>
    <message>
        <source>PNG sheet to write (- for standard output)</source>
        <translation>zu schreibendes PNG-Blatt (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>piece-template library (default: the installed all.qvjc)</source>
        <translation>Bibliothek der Teilevorlagen (Vorgabe: die installierte all.qvjc)</translation>
    </message>
    <message>
        <source>picture to cut (- for standard input)</source>
        <translation>zu zerschneidendes Bild (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>template level, 0 to 9</source>
        <translation>Vorlagenstufe, 0 bis 9</translation>
    </message>
    <message>
        <source>seed of the cut</source>
        <translation>Startwert des Schnitts</translation>
    </message>
    <message>
        <source>playing area, WxH</source>
        <translation>Spielfeld, BxH</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a BMP, JPEG or GIF picture</source>
        <translation>„%1“ ist kein BMP-, JPEG- oder GIF-Bild</translation>
    </message>
    <message>
        <source>no puzzle picture ID left for &quot;%1&quot;</source>
        <translation>keine freie Puzzlebild-Kennung mehr für „%1“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>„%1“ ist leer.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a puzzle package.</source>
        <translation>„%1“ ist kein Puzzlepaket.</translation>
    </message>
    <message>
        <source>give either --extra or --extra-pictures</source>
        <translation>geben Sie entweder --extra oder --extra-pictures an</translation>
    </message>
    <message>
        <source>the extra block is too large</source>
        <translation>der Zusatzblock ist zu groß</translation>
    </message>
    <message>
        <source>the executable whose stub is used (- for standard input)</source>
        <translation>das Programm, dessen Programmkern verwendet wird (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>the package to append (- for standard input)</source>
        <translation>das anzuhängende Paket (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>the extra block to append behind it</source>
        <translation>der dahinter anzuhängende Zusatzblock</translation>
    </message>
    <message>
        <source>BMP, JPEG or GIF pictures to carry in the extra block; they replace the package&apos;s puzzle pictures when the executable starts</source>
        <translation>BMP-, JPEG- oder GIF-Bilder für den Zusatzblock; sie ersetzen beim Start des Programms die Puzzlebilder des Pakets</translation>
    </message>
    <message>
        <source>the executable to write (- for standard output)</source>
        <translation>das zu schreibende Programm (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>Do not run strip(1) or any tool that rewrites executables on the result: it cuts off the appended package.</source>
        <translation>Wenden Sie auf das Ergebnis weder strip(1) noch ein anderes Werkzeug an, das Programme umschreibt: Es schneidet das angehängte Paket ab.</translation>
    </message>
    <message>
        <source>the executable (- for standard input)</source>
        <translation>das Programm (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>the stub to write (- for standard output)</source>
        <translation>der zu schreibende Programmkern (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>This is the only safe way to strip a puzzle executable: strip(1) and the like cut off the appended package without a trace.</source>
        <translation>Nur so lässt sich ein Puzzleprogramm gefahrlos verkleinern: strip(1) und ähnliche Werkzeuge schneiden das angehängte Paket spurlos ab.</translation>
    </message>
    <message>
        <source>%1 wants WIDTHxHEIGHT, both above 0</source>
        <translation>%1 erwartet BREITExHÖHE, beide größer als 0</translation>
    </message>
    <message>
        <source>picture size WxH</source>
        <translation>Bildgröße BxH</translation>
    </message>
    <message>
        <source>playing-area size WxH</source>
        <translation>Größe des Spielfelds BxH</translation>
    </message>
    <message>
        <source>fewest pieces wanted</source>
        <translation>gewünschte Mindestzahl an Teilen</translation>
    </message>
    <message>
        <source>most pieces wanted</source>
        <translation>gewünschte Höchstzahl an Teilen</translation>
    </message>
    <message>
        <source>--min and --max want piece counts of 0 or more</source>
        <translation>--min und --max erwarten Teilezahlen von 0 oder mehr</translation>
    </message>
    <message>
        <source>--min wants no more pieces than --max</source>
        <translation>--min darf nicht mehr Teile verlangen als --max</translation>
    </message>
    <message>
        <source>the executable, rewritten in place</source>
        <translation>das Programm, das an Ort und Stelle umgeschrieben wird</translation>
    </message>
    <message>
        <source>the icon file (.ico; - for standard input)</source>
        <translation>die Symboldatei (.ico; - für die Standardeingabe)</translation>
    </message>
    <message>
        <source>the icon resource to replace; 0 for the first one</source>
        <translation>die zu ersetzende Symbolressource; 0 für die erste</translation>
    </message>
    <message>
        <source>unknown stream format &quot;%1&quot;</source>
        <translation>unbekanntes Datenstromformat „%1“</translation>
    </message>
    <message>
        <source>a damaged saved game: %1</source>
        <translation>ein beschädigtes gespeichertes Spiel: %1</translation>
    </message>
    <message>
        <source>not a file of any known kind</source>
        <translation>keine Datei einer bekannten Art</translation>
    </message>
    <message>
        <source>the file to describe (- for standard input)</source>
        <translation>die zu beschreibende Datei (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>decode a raw stream: scripts, script, action, action-group, sound-formats</source>
        <translation>einen Rohdatenstrom entschlüsseln: scripts, script, action, action-group, sound-formats</translation>
    </message>
    <message>
        <source>picture size WxH instead of a picture</source>
        <translation>Bildgröße BxH anstelle eines Bildes</translation>
    </message>
    <message>
        <source>levels needs a picture or --size</source>
        <translation>levels braucht ein Bild oder --size</translation>
    </message>
    <message>
        <source>&quot;%1&quot; carries no puzzle package.</source>
        <translation>„%1“ enthält kein Puzzlepaket.</translation>
    </message>
    <message>
        <source>Cannot read the puzzle package of &quot;%1&quot;: %2</source>
        <translation>Das Puzzlepaket von „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>the puzzle executable to copy, with its package (- for standard input)</source>
        <translation>das zu kopierende Puzzleprogramm mit seinem Paket (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>a picture to carry (.bmp, .jpg or .gif)</source>
        <translation>ein mitzunehmendes Bild (.bmp, .jpg oder .gif)</translation>
    </message>
    <message>
        <source>path of the program stored in the file</source>
        <translation>in der Datei abgelegter Pfad des Programms</translation>
    </message>
    <message>
        <source>identifier of the picture in its package</source>
        <translation>Kennung des Bildes in seinem Paket</translation>
    </message>
    <message>
        <source>saved game to write (- for standard output)</source>
        <translation>zu schreibendes gespeichertes Spiel (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>--level must be 0 (Easy), 1 (Normal), 2 (Hard), 3 (Very Easy) or 6 to 9 (500 to 5000 pieces)</source>
        <translation>--level muss 0 (Leicht), 1 (Normal), 2 (Schwer), 3 (Sehr leicht) oder 6 bis 9 (500 bis 5000 Teile) sein</translation>
    </message>
    <message>
        <source>--time must be 0 to 2147483647 seconds</source>
        <translation>--time muss zwischen 0 und 2147483647 Sekunden liegen</translation>
    </message>
    <message>
        <source>Adds one entry to a high score file, creating it when absent</source>
        <translation>Fügt einer Bestenlisten-Datei einen Eintrag hinzu und legt sie bei Bedarf an</translation>
    </message>
    <message>
        <source>the high score file</source>
        <translation>die Bestenlisten-Datei</translation>
    </message>
    <message>
        <source>0 Easy, 1 Normal, 2 Hard, 3 Very Easy, 6..9 the large levels</source>
        <translation>0 Leicht, 1 Normal, 2 Schwer, 3 Sehr leicht, 6..9 die großen Stufen</translation>
    </message>
    <message>
        <source>the player&apos;s name</source>
        <translation>der Name des Spielers</translation>
    </message>
    <message>
        <source>the time in seconds</source>
        <translation>die Zeit in Sekunden</translation>
    </message>
    <message>
        <source>PNG file to write (- for standard output)</source>
        <translation>zu schreibende PNG-Datei (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>The solve did not finish.</source>
        <translation>Das Lösen wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>The solve ended without a win.</source>
        <translation>Das Lösen endete ohne Sieg.</translation>
    </message>
    <message>
        <source>Unknown sound format &quot;%1&quot;</source>
        <translation>Unbekanntes Klangformat „%1“</translation>
    </message>
    <message>
        <source>Unknown sound format</source>
        <translation>Unbekanntes Klangformat</translation>
    </message>
    <message>
        <source>the decoder reported %1 problem(s), the first: %2</source>
        <translation>der Decoder meldete %1 Problem(e), das erste: %2</translation>
    </message>
    <message>
        <source>The sound did not finish playing</source>
        <translation>Der Klang wurde nicht zu Ende gespielt</translation>
    </message>
    <message>
        <source>the sound clip (- for standard input)</source>
        <translation>der Klang (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>wav, midi, mp3 or wma; by default from the file&apos;s content</source>
        <translation>wav, midi, mp3 oder wma; sonst nach dem Inhalt der Datei</translation>
    </message>
    <message>
        <source>library file to write (- for standard output)</source>
        <translation>zu schreibende Bibliotheksdatei (- für die Standardausgabe)</translation>
    </message>
    <message>
        <source>seed of the shapes; the default gives the shipped library</source>
        <translation>Startwert der Formen; die Vorgabe ergibt die mitgelieferte Bibliothek</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a package nor an executable that carries one</source>
        <translation>„%1“ ist weder ein Paket noch ein Programm, das eines enthält</translation>
    </message>
    <message>
        <source>a package file, or an executable carrying one (- for standard input)</source>
        <translation>eine Paketdatei oder ein Programm, das eine enthält (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>the folder to write into</source>
        <translation>der Ordner, in den geschrieben wird</translation>
    </message>
    <message>
        <source>the manifest&apos;s seed; a stored cut computed while writing comes out the same only with the seed it was built with</source>
        <translation>der Startwert des Manifests; ein beim Schreiben berechneter gespeicherter Schnitt fällt nur mit dem Startwert gleich aus, mit dem er erstellt wurde</translation>
    </message>
    <message>
        <source>carry the package&apos;s piece templates instead of choosing them from the library</source>
        <translation>die Teilevorlagen des Pakets übernehmen, statt sie aus der Bibliothek zu wählen</translation>
    </message>
    <message>
        <source>cannot create a temporary file in %1: %2</source>
        <translation>in %1 kann keine temporäre Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>only one file can be read from standard input</source>
        <translation>nur eine Datei kann von der Standardeingabe gelesen werden</translation>
    </message>
    <message>
        <source>standard input is larger than 1 GiB</source>
        <translation>die Standardeingabe ist größer als 1 GiB</translation>
    </message>
    <message>
        <source>the output for standard output was not written</source>
        <translation>die Ausgabe für die Standardausgabe wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unknown subcommand &apos;%1&apos;</source>
        <translation>unbekannter Unterbefehl „%1“</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
</context>
</TS>
