<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DescriptionColumn</name>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Geändert am</translation>
    </message>
</context>
<context>
    <name>FileListView</name>
    <message>
        <source>properties</source>
        <translation>Eigenschaften</translation>
    </message>
</context>
<context>
    <name>FolderTree</name>
    <message>
        <source>show hidden folders</source>
        <translation>versteckte Ordner zeigen</translation>
    </message>
</context>
<context>
    <name>GamutDiagram</name>
    <message>
        <source>gamut diagram</source>
        <translation>Farbumfang-Diagramm</translation>
    </message>
    <message>
        <source>white point</source>
        <translation>Weißpunkt</translation>
    </message>
    <message>
        <source>input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>this profile</source>
        <translation>dieses Profil</translation>
    </message>
    <message>
        <source>spectral locus</source>
        <translation>Spektralzug</translation>
    </message>
</context>
<context>
    <name>GamutView</name>
    <message>
        <source>export image</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>%1 gamut.png</source>
        <translation>%1 Farbumfang.png</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>folders and profiles</source>
        <translation>Ordner und Profile</translation>
    </message>
    <message>
        <source>my profiles</source>
        <translation>meine Profile</translation>
    </message>
    <message>
        <source>the profiles installed for you</source>
        <translation>die für Sie installierten Profile</translation>
    </message>
    <message>
        <source>all users&apos; profiles</source>
        <translation>Profile aller Benutzer</translation>
    </message>
    <message>
        <source>the profiles installed for all users</source>
        <translation>die für alle Benutzer installierten Profile</translation>
    </message>
    <message>
        <source>folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>installed: %1</source>
        <translation>installiert: %1</translation>
    </message>
    <message>
        <source>already installed: %1</source>
        <translation>bereits installiert: %1</translation>
    </message>
    <message>
        <source>%1 is not installed, so no password can be asked for: install %1, or run as root: quillet-rename --install --system &quot;%2&quot;</source>
        <translation>%1 ist nicht installiert, daher kann kein Passwort erfragt werden: installieren Sie %1, oder führen Sie als root aus: quillet-rename --install --system &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message>
        <source>Colour space</source>
        <translation>Farbraum</translation>
    </message>
    <message>
        <source>use the description as the new name</source>
        <translation>Beschreibung als neuen Namen verwenden</translation>
    </message>
    <message>
        <source>install for me</source>
        <translation>für mich installieren</translation>
    </message>
    <message>
        <source>install for all users</source>
        <translation>für alle Benutzer installieren</translation>
    </message>
    <message>
        <source>verify</source>
        <translation>prüfen</translation>
    </message>
    <message>
        <source>repair to a copy</source>
        <translation>in eine Kopie reparieren</translation>
    </message>
    <message>
        <source>repair in place</source>
        <translation>an Ort und Stelle reparieren</translation>
    </message>
    <message>
        <source>%1 does not exist yet</source>
        <translation>%1 gibt es noch nicht</translation>
    </message>
    <message>
        <source>nothing wrong with %1</source>
        <translation>an %1 ist nichts falsch</translation>
    </message>
    <message>
        <source>could not repair the profile! %1</source>
        <translation>das Profil konnte nicht repariert werden! %1</translation>
    </message>
    <message>
        <source>repaired: %1</source>
        <translation>repariert: %1</translation>
    </message>
    <message>
        <source>nothing to repair: %1</source>
        <translation>nichts zu reparieren: %1</translation>
    </message>
    <message>
        <source>profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>colour:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>size in header:</source>
        <translation>Größe im Header:</translation>
    </message>
    <message>
        <source>date in header:</source>
        <translation>Datum im Header:</translation>
    </message>
    <message>
        <source>findings:</source>
        <translation>Befunde:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>tags</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>signature</source>
        <translation>Signatur</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>file not found: %1</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>error in %1: %2</source>
        <translation>Fehler in %1: %2</translation>
    </message>
    <message>
        <source>warning in %1: %2</source>
        <translation>Warnung in %1: %2</translation>
    </message>
    <message>
        <source>mended in %1: %2</source>
        <translation>behoben in %1: %2</translation>
    </message>
    <message>
        <source>install</source>
        <translation>installieren</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>%n error(s)</source>
        <translation>
            <numerusform>%n Fehler</numerusform>
            <numerusform>%n Fehler</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warning(s)</source>
        <translation>
            <numerusform>%n Warnung</numerusform>
            <numerusform>%n Warnungen</numerusform>
        </translation>
    </message>
    <message>
        <source>the folder %1 is gone; %2 is shown instead</source>
        <translation>der Ordner %1 ist nicht mehr da; stattdessen wird %2 gezeigt</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>open folder...</source>
        <translation>Ordner öffnen …</translation>
    </message>
    <message>
        <source>open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>quit</source>
        <translation>beenden</translation>
    </message>
    <message>
        <source>&amp;Profile</source>
        <translation>&amp;Profil</translation>
    </message>
    <message>
        <source>rename</source>
        <translation>umbenennen</translation>
    </message>
    <message>
        <source>properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>columns</source>
        <translation>Spalten</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>neu einlesen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>About Quillet</source>
        <translation>Über Quillet</translation>
    </message>
    <message>
        <source>Quillet %1

Renames ICC colour profiles and writes the new name into the description programs show, carrying devices&apos; and programs&apos; settings along.</source>
        <translation>Quillet %1

Benennt ICC-Farbprofile um und schreibt den neuen Namen in die Beschreibung, die Programme zeigen; die Einstellungen von Geräten und Programmen gehen mit.</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>class:</source>
        <translation>Klasse:</translation>
    </message>
    <message>
        <source>colour space:</source>
        <translation>Farbraum:</translation>
    </message>
    <message>
        <source>connection space:</source>
        <translation>Verbindungsfarbraum:</translation>
    </message>
    <message>
        <source>creator:</source>
        <translation>Ersteller:</translation>
    </message>
    <message>
        <source>copyright:</source>
        <translation>Urheberrecht:</translation>
    </message>
    <message>
        <source>profile ID:</source>
        <translation>Profil-ID:</translation>
    </message>
    <message>
        <source>device white:</source>
        <translation>Weiß des Geräts:</translation>
    </message>
    <message>
        <source>primaries:</source>
        <translation>Primärfarben:</translation>
    </message>
    <message>
        <source>gamut:</source>
        <translation>Farbumfang:</translation>
    </message>
    <message>
        <source>gamut area:</source>
        <translation>Fläche des Farbumfangs:</translation>
    </message>
    <message>
        <source>tone curves:</source>
        <translation>Tonwertkurven:</translation>
    </message>
    <message>
        <source>installing %1...</source>
        <translation>%1 wird installiert …</translation>
    </message>
    <message>
        <source>renaming...</source>
        <translation>wird umbenannt …</translation>
    </message>
    <message>
        <source>verifying %1...</source>
        <translation>%1 wird geprüft …</translation>
    </message>
    <message>
        <source>repairing %1...</source>
        <translation>%1 wird repariert …</translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message>
        <source>%1 Properties</source>
        <translation>Eigenschaften von %1</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ort:</translation>
    </message>
    <message>
        <source>File size:</source>
        <translation>Dateigröße:</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Bytes)</translation>
    </message>
    <message>
        <source>File created:</source>
        <translation>Datei erstellt:</translation>
    </message>
    <message>
        <source>File date:</source>
        <translation>Dateidatum:</translation>
    </message>
    <message>
        <source>File accessed:</source>
        <translation>Letzter Zugriff:</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>schreibgeschützt</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>versteckt</translation>
    </message>
    <message>
        <source>Attributes:</source>
        <translation>Attribute:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Permissions:</source>
        <translation>Rechte:</translation>
    </message>
    <message>
        <source>reading the profile...</source>
        <translation>Profil wird gelesen …</translation>
    </message>
</context>
<context>
    <name>RenamePanel</name>
    <message>
        <source>rename panel</source>
        <translation>Umbenennen-Leiste</translation>
    </message>
    <message>
        <source>new name</source>
        <translation>neuer Name</translation>
    </message>
    <message>
        <source>rename ICC profile</source>
        <translation>ICC-Profil umbenennen</translation>
    </message>
    <message>
        <source>ASCII part of the new name</source>
        <translation>ASCII-Teil des neuen Namens</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>beenden</translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>%1 is starting</source>
        <translation>%1 wird gestartet</translation>
    </message>
    <message>
        <source>Quillet picture</source>
        <translation>Quillet-Bild</translation>
    </message>
</context>
<context>
    <name>UserSettings</name>
    <message>
        <source>could not store the settings in %1!</source>
        <translation>die Einstellungen konnten nicht in %1 gespeichert werden!</translation>
    </message>
</context>
<context>
    <name>WorkIndicator</name>
    <message>
        <source>working</source>
        <translation>in Arbeit</translation>
    </message>
</context>
<context>
    <name>facts</name>
    <message>
        <source>mntr (display)</source>
        <translation>mntr (Bildschirm)</translation>
    </message>
    <message>
        <source>prtr (output)</source>
        <translation>prtr (Ausgabe)</translation>
    </message>
    <message>
        <source>scnr (input)</source>
        <translation>scnr (Eingabe)</translation>
    </message>
    <message>
        <source>spac (colour space)</source>
        <translation>spac (Farbraum)</translation>
    </message>
    <message>
        <source>abst (abstract)</source>
        <translation>abst (abstrakt)</translation>
    </message>
    <message>
        <source>nmcl (named colour)</source>
        <translation>nmcl (benannte Farben)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>valid</source>
        <translation>gültig</translation>
    </message>
    <message>
        <source>wrong</source>
        <translation>falsch</translation>
    </message>
</context>
<context>
    <name>figures</name>
    <message>
        <source>not an RGB profile</source>
        <translation>kein RGB-Profil</translation>
    </message>
    <message>
        <source>Little CMS cannot map the profile&apos;s colours</source>
        <translation>Little CMS kann die Farben des Profils nicht abbilden</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>linear</translation>
    </message>
    <message>
        <source>gamma %1</source>
        <translation>Gamma %1</translation>
    </message>
    <message>
        <source>parametric type %1 (%2)</source>
        <translation>parametrisch, Typ %1 (%2)</translation>
    </message>
    <message>
        <source>table of %1</source>
        <translation>Tabelle mit %1 Werten</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>%1 %2 (%3 K)</source>
        <translation>%1 %2 (%3 K)</translation>
    </message>
    <message>
        <source>red %1 %2, green %3 %4, blue %5 %6</source>
        <translation>Rot %1 %2, Grün %3 %4, Blau %5 %6</translation>
    </message>
    <message>
        <source>%1% of %2</source>
        <translation>%1 % von %2</translation>
    </message>
    <message>
        <source>%1 (xy area)</source>
        <translation>%1 (xy-Fläche)</translation>
    </message>
    <message>
        <source>%1% of sRGB</source>
        <translation>%1 % von sRGB</translation>
    </message>
    <message>
        <source>red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>grey</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 (gamma %2 at 50%)</source>
        <translation>%1 (Gamma %2 bei 50 %)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Renames ICC colour profiles and writes the new name into their description.</source>
        <translation>Benennt ICC-Farbprofile um und schreibt den neuen Namen in ihre Beschreibung.</translation>
    </message>
    <message>
        <source>A folder to show, or a profile to select in its folder.</source>
        <translation>Ein Ordner, der gezeigt wird, oder ein Profil, das in seinem Ordner ausgewählt wird.</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>used by: </source>
        <translation>verwendet von: </translation>
    </message>
    <message>
        <source>not a readable profile: </source>
        <translation>kein lesbares Profil: </translation>
    </message>
    <message>
        <source>error: </source>
        <translation>Fehler: </translation>
    </message>
    <message>
        <source>please select an ICC profile to rename</source>
        <translation>bitte wählen Sie ein ICC-Profil zum Umbenennen</translation>
    </message>
    <message>
        <source>description tag too short!</source>
        <translation>Beschreibungs-Tag zu kurz!</translation>
    </message>
    <message>
        <source>no ICC/ICM file!</source>
        <translation>keine ICC/ICM-Datei!</translation>
    </message>
    <message>
        <source>the profile has no description!</source>
        <translation>das Profil hat keine Beschreibung!</translation>
    </message>
    <message>
        <source>the description is of an unknown type!</source>
        <translation>die Beschreibung ist von unbekanntem Typ!</translation>
    </message>
    <message>
        <source>the description tag is damaged!</source>
        <translation>das Beschreibungs-Tag ist beschädigt!</translation>
    </message>
    <message>
        <source>invalid tag count!</source>
        <translation>ungültige Anzahl von Tags!</translation>
    </message>
    <message>
        <source>the tag table runs past the end of the file!</source>
        <translation>die Tag-Tabelle reicht über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>a tag&apos;s offset or size is out of range!</source>
        <translation>Versatz oder Größe eines Tags liegt außerhalb des gültigen Bereichs!</translation>
    </message>
    <message>
        <source>a tag&apos;s data runs past the end of the file!</source>
        <translation>die Daten eines Tags reichen über das Dateiende hinaus!</translation>
    </message>
    <message>
        <source>the description is empty</source>
        <translation>die Beschreibung ist leer</translation>
    </message>
    <message>
        <source>another profile has the same description: </source>
        <translation>ein anderes Profil hat dieselbe Beschreibung: </translation>
    </message>
    <message>
        <source>the description differs from the file name</source>
        <translation>die Beschreibung weicht vom Dateinamen ab</translation>
    </message>
    <message>
        <source>the profile changed while it was copied</source>
        <translation>das Profil hat sich beim Kopieren geändert</translation>
    </message>
    <message>
        <source>could not install the profile!</source>
        <translation>das Profil konnte nicht installiert werden!</translation>
    </message>
    <message>
        <source>installed as </source>
        <translation>installiert als </translation>
    </message>
    <message>
        <source>the user who asked for it may not read it</source>
        <translation>der anfragende Benutzer darf es nicht lesen</translation>
    </message>
    <message>
        <source>a file of that name exists already</source>
        <translation>eine Datei dieses Namens gibt es bereits</translation>
    </message>
    <message>
        <source>the name is too long</source>
        <translation>der Name ist zu lang</translation>
    </message>
    <message>
        <source>the name holds control characters</source>
        <translation>der Name enthält Steuerzeichen</translation>
    </message>
    <message>
        <source>the name is reserved</source>
        <translation>der Name ist reserviert</translation>
    </message>
    <message>
        <source>file not found!</source>
        <translation>Datei nicht gefunden!</translation>
    </message>
    <message>
        <source>file is not writeable!</source>
        <translation>Datei ist nicht beschreibbar!</translation>
    </message>
    <message>
        <source>could not rename the file!</source>
        <translation>die Datei konnte nicht umbenannt werden!</translation>
    </message>
    <message>
        <source>invalid file name!</source>
        <translation>ungültiger Dateiname!</translation>
    </message>
    <message>
        <source>%1 no longer uses this profile: choose it again in the colour settings</source>
        <translation>%1 verwendet dieses Profil nicht mehr: wählen Sie es in den Farbeinstellungen erneut</translation>
    </message>
    <message>
        <source>colord did not answer in time: a display or printer that used this profile may no longer have it; check it in the colour settings</source>
        <translation>colord hat nicht rechtzeitig geantwortet: ein Bildschirm oder Drucker, der dieses Profil verwendet hat, hat es womöglich nicht mehr; prüfen Sie das in den Farbeinstellungen</translation>
    </message>
    <message>
        <source>Little CMS, ExifTool and most programs</source>
        <translation>Little CMS, ExifTool und die meisten Programme</translation>
    </message>
    <message>
        <source>programs that read the Unicode part</source>
        <translation>Programme, die den Unicode-Teil lesen</translation>
    </message>
    <message>
        <source>colord and macOS</source>
        <translation>colord und macOS</translation>
    </message>
    <message>
        <source>programs that read only the ASCII part show: %1</source>
        <translation>Programme, die nur den ASCII-Teil lesen, zeigen: %1</translation>
    </message>
    <message>
        <source>%1 show: %2</source>
        <translation>%1 zeigen: %2</translation>
    </message>
    <message>
        <source>%1 show in %2: %3</source>
        <translation>%1 zeigen für %2: %3</translation>
    </message>
    <message>
        <source>%1 show no name: the tag cannot be read</source>
        <translation>%1 zeigen keinen Namen: das Tag ist nicht lesbar</translation>
    </message>
    <message>
        <source>%1 (%2 times)</source>
        <translation>%1 (%2-mal)</translation>
    </message>
    <message>
        <source>the file is too short to be a profile: programs reject it</source>
        <translation>die Datei ist zu kurz für ein Profil: Programme lehnen sie ab</translation>
    </message>
    <message>
        <source>the profile signature &apos;acsp&apos; is missing: programs do not take it for a profile</source>
        <translation>die Profilsignatur &apos;acsp&apos; fehlt: Programme halten die Datei für kein Profil</translation>
    </message>
    <message>
        <source>version %1 is later than any program reads: Little CMS refuses the profile</source>
        <translation>Version %1 ist neuer als jedes Programm liest: Little CMS lehnt das Profil ab</translation>
    </message>
    <message>
        <source>version %1 is not one the ICC has published: stricter programs refuse it</source>
        <translation>Version %1 hat das ICC nie veröffentlicht: strengere Programme lehnen das Profil ab</translation>
    </message>
    <message>
        <source>the device class &apos;%1&apos; is unknown: Little CMS refuses the profile</source>
        <translation>die Geräteklasse &apos;%1&apos; ist unbekannt: Little CMS lehnt das Profil ab</translation>
    </message>
    <message>
        <source>the colour space &apos;%1&apos; is unknown: programs cannot convert its colours</source>
        <translation>der Farbraum &apos;%1&apos; ist unbekannt: Programme können seine Farben nicht umrechnen</translation>
    </message>
    <message>
        <source>the connection space &apos;%1&apos; is neither XYZ nor Lab: programs cannot convert its colours</source>
        <translation>der Verbindungsfarbraum &apos;%1&apos; ist weder XYZ noch Lab: Programme können seine Farben nicht umrechnen</translation>
    </message>
    <message>
        <source>the rendering intent is none of the four, which the ICC calls critical</source>
        <translation>der Rendering Intent ist keiner der vier, was das ICC als kritisch ansieht</translation>
    </message>
    <message>
        <source>the connection space&apos;s illuminant is not D50: colours may come out tinted</source>
        <translation>die Lichtart des Verbindungsfarbraums ist nicht D50: Farben können einen Stich bekommen</translation>
    </message>
    <message>
        <source>bytes the ICC reserves are not zero: a stricter program may refuse it</source>
        <translation>Bytes, die das ICC reserviert, sind nicht null: ein strengeres Programm kann das Profil ablehnen</translation>
    </message>
    <message>
        <source>the creation date is not a valid date</source>
        <translation>das Erstellungsdatum ist kein gültiges Datum</translation>
    </message>
    <message>
        <source>the header declares %1 bytes, but the tags take %2: Little CMS ignores the tags beyond the declared size</source>
        <translation>der Header gibt %1 Bytes an, die Tags belegen aber %2: Little CMS übergeht die Tags jenseits der angegebenen Größe</translation>
    </message>
    <message>
        <source>the header declares %1 bytes, but the file holds %2: stricter programs take it for cut short</source>
        <translation>der Header gibt %1 Bytes an, die Datei enthält aber %2: strengere Programme halten sie für abgeschnitten</translation>
    </message>
    <message>
        <source>the file holds %1 bytes past the size its header declares, which programs ignore</source>
        <translation>die Datei enthält %1 Bytes jenseits der Größe, die ihr Header angibt; Programme übergehen sie</translation>
    </message>
    <message>
        <source>the profile&apos;s size is not a multiple of four, which version 4.2 requires</source>
        <translation>die Größe des Profils ist kein Vielfaches von vier, wie Version 4.2 es verlangt</translation>
    </message>
    <message>
        <source>the profile ID does not match the profile: checks that use it take the profile for damaged</source>
        <translation>die Profil-ID passt nicht zum Profil: Prüfungen, die sie verwenden, halten das Profil für beschädigt</translation>
    </message>
    <message>
        <source>the bytes version 2 reserves hold a profile ID that does not match the profile: checks that use it take the profile for damaged</source>
        <translation>die Bytes, die Version 2 reserviert, enthalten eine Profil-ID, die nicht zum Profil passt: Prüfungen, die sie verwenden, halten das Profil für beschädigt</translation>
    </message>
    <message>
        <source>the tag table runs past the end of the file: programs reject it</source>
        <translation>die Tag-Tabelle reicht über das Dateiende hinaus: Programme lehnen das Profil ab</translation>
    </message>
    <message>
        <source>the tag table lists %1 tags, more than any profile has: programs reject it</source>
        <translation>die Tag-Tabelle nennt %1 Tags, mehr als jedes Profil hat: Programme lehnen das Profil ab</translation>
    </message>
    <message>
        <source>the profile has %1 tags: Little CMS refuses profiles of more than 100</source>
        <translation>das Profil hat %1 Tags: Little CMS lehnt Profile mit mehr als 100 ab</translation>
    </message>
    <message>
        <source>the tag&apos;s data runs past the end of the file: programs cannot use it</source>
        <translation>die Daten des Tags reichen über das Dateiende hinaus: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the tag has no data: programs skip it</source>
        <translation>das Tag hat keine Daten: Programme übergehen es</translation>
    </message>
    <message>
        <source>the tag&apos;s data does not start on a 4-byte boundary</source>
        <translation>die Daten des Tags beginnen nicht an einer 4-Byte-Grenze</translation>
    </message>
    <message>
        <source>two tags have this signature: Little CMS refuses the profile</source>
        <translation>zwei Tags haben diese Signatur: Little CMS lehnt das Profil ab</translation>
    </message>
    <message>
        <source>tags share part of their data without sharing all of it: editors may corrupt one when changing another</source>
        <translation>Tags teilen einen Teil ihrer Daten, aber nicht alle: Editoren können eines beschädigen, wenn sie ein anderes ändern</translation>
    </message>
    <message>
        <source>bytes between the tags are not zero: a stricter program may refuse it</source>
        <translation>Bytes zwischen den Tags sind nicht null: ein strengeres Programm kann das Profil ablehnen</translation>
    </message>
    <message>
        <source>the description is empty: programs show no name, and Scribus skips the profile</source>
        <translation>die Beschreibung ist leer: Programme zeigen keinen Namen, und Scribus übergeht das Profil</translation>
    </message>
    <message>
        <source>Apple&apos;s description differs from &apos;desc&apos;: colord and macOS show another name than other programs</source>
        <translation>Apples Beschreibung weicht von &apos;desc&apos; ab: colord und macOS zeigen einen anderen Namen als andere Programme</translation>
    </message>
    <message>
        <source>the profile lacks %1, which the ICC requires of it: programs cannot convert with it</source>
        <translation>dem Profil fehlt %1, was das ICC von ihm verlangt: Programme können damit nicht umrechnen</translation>
    </message>
    <message>
        <source>the profile has no description: programs list it without a name, and some refuse it</source>
        <translation>das Profil hat keine Beschreibung: Programme führen es ohne Namen, und manche lehnen es ab</translation>
    </message>
    <message>
        <source>the profile has no copyright tag, which the ICC requires</source>
        <translation>das Profil hat kein Copyright-Tag, das das ICC verlangt</translation>
    </message>
    <message>
        <source>the profile has no media white point, which the ICC calls critical: absolute colorimetric conversions go wrong</source>
        <translation>das Profil hat keinen Medienweißpunkt, was das ICC als kritisch ansieht: absolut farbmetrische Umrechnungen gehen fehl</translation>
    </message>
    <message>
        <source>the output profile lacks %1, which the ICC requires: programs convert with the perceptual tables for every intent</source>
        <translation>dem Ausgabeprofil fehlt %1, was das ICC verlangt: Programme rechnen für jeden Intent mit den perzeptiven Tabellen um</translation>
    </message>
    <message>
        <source>the output profile has no gamut tag, which the ICC requires: programs cannot mark colours it cannot print</source>
        <translation>das Ausgabeprofil hat kein Gamut-Tag, das das ICC verlangt: Programme können nicht druckbare Farben nicht kennzeichnen</translation>
    </message>
    <message>
        <source>the tag is too short for its type: programs cannot read it</source>
        <translation>das Tag ist zu kurz für seinen Typ: Programme können es nicht lesen</translation>
    </message>
    <message>
        <source>the description&apos;s ASCII count is missing</source>
        <translation>die ASCII-Länge der Beschreibung fehlt</translation>
    </message>
    <message>
        <source>the description&apos;s ASCII count runs past the tag: Little CMS reads no name</source>
        <translation>die ASCII-Länge der Beschreibung reicht über das Tag hinaus: Little CMS liest keinen Namen</translation>
    </message>
    <message>
        <source>the description&apos;s count does not include its terminating zero: older macOS menus hide the profile</source>
        <translation>die Länge der Beschreibung schließt ihre abschließende Null nicht ein: ältere macOS-Menüs verbergen das Profil</translation>
    </message>
    <message>
        <source>the description&apos;s ASCII part holds bytes beyond ASCII: programs show them as garbage</source>
        <translation>der ASCII-Teil der Beschreibung enthält Bytes jenseits von ASCII: Programme zeigen sie als Zeichensalat</translation>
    </message>
    <message>
        <source>the tag ends before the description&apos;s Unicode part: strict readers reject it</source>
        <translation>das Tag endet vor dem Unicode-Teil der Beschreibung: strenge Leser lehnen es ab</translation>
    </message>
    <message>
        <source>the description&apos;s Unicode count runs past the tag: programs that read it show nothing</source>
        <translation>die Unicode-Länge der Beschreibung reicht über das Tag hinaus: Programme, die ihn lesen, zeigen nichts</translation>
    </message>
    <message>
        <source>the tag ends before the description&apos;s 67-byte ScriptCode part: strict readers reject it</source>
        <translation>das Tag endet vor dem 67 Bytes langen ScriptCode-Teil der Beschreibung: strenge Leser lehnen es ab</translation>
    </message>
    <message>
        <source>a version 4 description must be multi-localized: readers of version 4 show only its ASCII part</source>
        <translation>eine Beschreibung der Version 4 muss mehrsprachig sein: Leser der Version 4 zeigen nur ihren ASCII-Teil</translation>
    </message>
    <message>
        <source>the text&apos;s record count is missing: programs show no text</source>
        <translation>die Anzahl der Einträge des Textes fehlt: Programme zeigen keinen Text</translation>
    </message>
    <message>
        <source>the text&apos;s records do not fit the tag: Little CMS calls it corrupted and shows no text</source>
        <translation>die Einträge des Textes passen nicht in das Tag: Little CMS hält es für beschädigt und zeigt keinen Text</translation>
    </message>
    <message>
        <source>a record&apos;s text starts inside the records: Little CMS calls the tag corrupted and shows no text</source>
        <translation>der Text eines Eintrags beginnt innerhalb der Einträge: Little CMS hält das Tag für beschädigt und zeigt keinen Text</translation>
    </message>
    <message>
        <source>a record&apos;s text runs past the tag: programs show no text</source>
        <translation>der Text eines Eintrags reicht über das Tag hinaus: Programme zeigen keinen Text</translation>
    </message>
    <message>
        <source>a record&apos;s language or country code is not of the form &apos;en&apos; &apos;US&apos;: programs may skip it</source>
        <translation>der Sprach- oder Ländercode eines Eintrags hat nicht die Form &apos;en&apos; &apos;US&apos;: Programme übergehen ihn womöglich</translation>
    </message>
    <message>
        <source>the text holds a lone UTF-16 surrogate: Little CMS calls the tag corrupted and shows no text</source>
        <translation>der Text enthält ein einzelnes UTF-16-Surrogat: Little CMS hält das Tag für beschädigt und zeigt keinen Text</translation>
    </message>
    <message>
        <source>a version 2 description must be a text description: readers of version 2 may show no name</source>
        <translation>eine Beschreibung der Version 2 muss eine Textbeschreibung sein: Leser der Version 2 zeigen womöglich keinen Namen</translation>
    </message>
    <message>
        <source>the curve&apos;s %1 entries run past its tag: programs cannot use it</source>
        <translation>die %1 Einträge der Kurve reichen über ihr Tag hinaus: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the curve&apos;s function type %1 is none of the ICC&apos;s five: programs cannot use it</source>
        <translation>der Funktionstyp %1 der Kurve ist keiner der fünf des ICC: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the curve&apos;s parameters run past its tag: programs cannot use it</source>
        <translation>die Parameter der Kurve reichen über ihr Tag hinaus: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the tag&apos;s %1 bytes hold no whole XYZ values: programs cannot use it</source>
        <translation>die %1 Bytes des Tags enthalten keine ganzen XYZ-Werte: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the table&apos;s channels or entries are out of range: programs cannot use it</source>
        <translation>die Kanäle oder Einträge der Tabelle liegen außerhalb des gültigen Bereichs: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the table needs more bytes than its tag holds: programs cannot use it</source>
        <translation>die Tabelle braucht mehr Bytes, als ihr Tag enthält: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the table&apos;s parts do not lie within its tag: programs cannot use it</source>
        <translation>die Teile der Tabelle liegen nicht in ihrem Tag: Programme können sie nicht verwenden</translation>
    </message>
    <message>
        <source>the tag is of type &apos;%1&apos;, which the ICC allows only in another version: stricter programs ignore it</source>
        <translation>das Tag hat den Typ &apos;%1&apos;, den das ICC nur in einer anderen Version erlaubt: strengere Programme übergehen es</translation>
    </message>
    <message>
        <source>the tag is of type &apos;%1&apos;, which the ICC does not allow for it: programs may ignore it</source>
        <translation>das Tag hat den Typ &apos;%1&apos;, den das ICC dafür nicht erlaubt: Programme übergehen es womöglich</translation>
    </message>
    <message>
        <source>the description is of type &apos;%1&apos;, which programs do not read as text: they show no name</source>
        <translation>die Beschreibung hat den Typ &apos;%1&apos;, den Programme nicht als Text lesen: sie zeigen keinen Namen</translation>
    </message>
    <message>
        <source>could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>neither &apos;desc&apos; nor Apple&apos;s &apos;dscm&apos; is the file&apos;s name, so neither was changed: rename the profile to the name it should have</source>
        <translation>weder &apos;desc&apos; noch Apples &apos;dscm&apos; ist der Dateiname, daher wurde keines geändert: benennen Sie das Profil um, wie es heißen soll</translation>
    </message>
    <message>
        <source>named by: </source>
        <translation>genannt von: </translation>
    </message>
    <message>
        <source>%1 (%2) in %3 now names the renamed profile.</source>
        <translation>%1 (%2) in %3 nennt jetzt das umbenannte Profil.</translation>
    </message>
    <message>
        <source>%1 (%2) in %3 would name it as %4.</source>
        <translation>%1 (%2) in %3 würde es als %4 nennen.</translation>
    </message>
    <message>
        <source>%1 is running and would write its old settings back when it closes: close %1, then run %2.</source>
        <translation>%1 läuft und würde beim Beenden seine alten Einstellungen zurückschreiben: beenden Sie %1 und führen Sie dann %2 aus.</translation>
    </message>
    <message>
        <source>%1 (%2) still names the old profile: %3 cannot hold the new name.</source>
        <translation>%1 (%2) nennt noch das alte Profil: %3 kann den neuen Namen nicht aufnehmen.</translation>
    </message>
    <message>
        <source>%1 (%2) still names the old profile: %3 could not be changed: %4</source>
        <translation>%1 (%2) nennt noch das alte Profil: %3 konnte nicht geändert werden: %4</translation>
    </message>
    <message>
        <source>KWin (display %1) now uses the renamed profile.</source>
        <translation>KWin (Bildschirm %1) verwendet jetzt das umbenannte Profil.</translation>
    </message>
    <message>
        <source>KWin is running and keeps display %1&apos;s profile itself: choose the renamed profile in the display settings.</source>
        <translation>KWin läuft und verwaltet das Profil des Bildschirms %1 selbst: wählen Sie das umbenannte Profil in den Anzeige-Einstellungen.</translation>
    </message>
    <message>
        <source>The CUPS queue %1 now names the renamed profile; restart CUPS so that colord registers it again.</source>
        <translation>Die CUPS-Warteschlange %1 nennt jetzt das umbenannte Profil; starten Sie CUPS neu, damit colord es wieder registriert.</translation>
    </message>
    <message>
        <source>The CUPS queue %1 names the profile in %2, which only root may change: run %3 as root.</source>
        <translation>Die CUPS-Warteschlange %1 nennt das Profil in %2, das nur root ändern darf: führen Sie %3 als root aus.</translation>
    </message>
    <message>
        <source>darktable&apos;s edit history (%1) names the profile by its old file name: choose it again in the output color profile module of the images that use it.</source>
        <translation>Der Bearbeitungsverlauf von darktable (%1) nennt das Profil mit seinem alten Dateinamen: wählen Sie es im Modul Ausgabefarbprofil der Bilder, die es verwenden, erneut.</translation>
    </message>
    <message>
        <source>The Scribus document %1 names the profile by its old name: choose it again in its colour management settings.</source>
        <translation>Das Scribus-Dokument %1 nennt das Profil mit seinem alten Namen: wählen Sie es in seinen Farbmanagement-Einstellungen erneut.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>monitor profile</source>
        <translation>Monitorprofil</translation>
    </message>
    <message>
        <source>printer profile</source>
        <translation>Druckerprofil</translation>
    </message>
    <message>
        <source>RGB image profile</source>
        <translation>RGB-Bildprofil</translation>
    </message>
    <message>
        <source>CMYK image profile</source>
        <translation>CMYK-Bildprofil</translation>
    </message>
    <message>
        <source>RGB colour profile</source>
        <translation>RGB-Farbprofil</translation>
    </message>
    <message>
        <source>CMYK colour profile</source>
        <translation>CMYK-Farbprofil</translation>
    </message>
    <message>
        <source>display profile</source>
        <translation>Bildschirmprofil</translation>
    </message>
    <message>
        <source>RGB profile</source>
        <translation>RGB-Profil</translation>
    </message>
    <message>
        <source>grey profile</source>
        <translation>Graustufenprofil</translation>
    </message>
    <message>
        <source>CMYK profile</source>
        <translation>CMYK-Profil</translation>
    </message>
    <message>
        <source>soft-proofing profile</source>
        <translation>Softproof-Profil</translation>
    </message>
    <message>
        <source>second display profile</source>
        <translation>Profil des zweiten Bildschirms</translation>
    </message>
    <message>
        <source>histogram profile</source>
        <translation>Histogrammprofil</translation>
    </message>
    <message>
        <source>scanner colour profile</source>
        <translation>Scanner-Farbprofil</translation>
    </message>
    <message>
        <source>scanner grey profile</source>
        <translation>Scanner-Graustufenprofil</translation>
    </message>
    <message>
        <source>working colour space</source>
        <translation>Arbeitsfarbraum</translation>
    </message>
    <message>
        <source>display %1</source>
        <translation>Bildschirm %1</translation>
    </message>
    <message>
        <source>display %1, HDR</source>
        <translation>Bildschirm %1, HDR</translation>
    </message>
    <message>
        <source>queue %1, %2</source>
        <translation>Warteschlange %1, %2</translation>
    </message>
    <message>
        <source>Windows allows none of &lt; &gt; : &quot; | ? * in a name</source>
        <translation>Windows erlaubt keines von &lt; &gt; : &quot; | ? * in einem Namen</translation>
    </message>
    <message>
        <source>Windows drops a dot or a space at the end of a name</source>
        <translation>Windows lässt einen Punkt oder ein Leerzeichen am Ende eines Namens weg</translation>
    </message>
    <message>
        <source>Windows keeps that name for a device</source>
        <translation>Windows hält diesen Namen für ein Gerät frei</translation>
    </message>
    <message>
        <source>%1 keeps this profile, but colord gives its old file name until colord is restarted (systemctl restart colord)</source>
        <translation>%1 behält dieses Profil, aber colord nennt bis zu seinem Neustart den alten Dateinamen (systemctl restart colord)</translation>
    </message>
    <message>
        <source>%1 no longer uses this profile: associate it again in Colour Management</source>
        <translation>%1 verwendet dieses Profil nicht mehr: ordnen Sie es in der Farbverwaltung erneut zu</translation>
    </message>
    <message>
        <source>Windows and other programs know the profiles here by their file names: Windows&apos; own associations follow the rename; choose the profile again in a program that no longer finds it</source>
        <translation>Windows und andere Programme kennen die Profile hier an ihren Dateinamen: die Zuordnungen von Windows folgen dem Umbenennen; wählen Sie das Profil in einem Programm, das es nicht mehr findet, erneut</translation>
    </message>
    <message>
        <source>header</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>header: file signature</source>
        <translation>Header: Dateisignatur</translation>
    </message>
    <message>
        <source>header: version</source>
        <translation>Header: Version</translation>
    </message>
    <message>
        <source>header: device class</source>
        <translation>Header: Geräteklasse</translation>
    </message>
    <message>
        <source>header: colour space</source>
        <translation>Header: Farbraum</translation>
    </message>
    <message>
        <source>header: connection space</source>
        <translation>Header: Verbindungsfarbraum</translation>
    </message>
    <message>
        <source>header: rendering intent</source>
        <translation>Header: Rendering-Intent</translation>
    </message>
    <message>
        <source>header: illuminant</source>
        <translation>Header: Lichtart</translation>
    </message>
    <message>
        <source>header: reserved bytes</source>
        <translation>Header: reservierte Bytes</translation>
    </message>
    <message>
        <source>header: date</source>
        <translation>Header: Datum</translation>
    </message>
    <message>
        <source>header: profile size</source>
        <translation>Header: Profilgröße</translation>
    </message>
    <message>
        <source>header: profile ID</source>
        <translation>Header: Profil-ID</translation>
    </message>
    <message>
        <source>tag table</source>
        <translation>Tag-Tabelle</translation>
    </message>
    <message>
        <source>tag data</source>
        <translation>Tag-Daten</translation>
    </message>
    <message>
        <source>tag %1</source>
        <translation>Tag %1</translation>
    </message>
    <message>
        <source>tags %1</source>
        <translation>Tags %1</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>keine Berechtigung</translation>
    </message>
    <message>
        <source>operation not permitted</source>
        <translation>Vorgang nicht erlaubt</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>Datei oder Verzeichnis nicht gefunden</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>kein Verzeichnis</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>ist ein Verzeichnis</translation>
    </message>
    <message>
        <source>file exists</source>
        <translation>Datei existiert bereits</translation>
    </message>
    <message>
        <source>directory not empty</source>
        <translation>Verzeichnis nicht leer</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>kein Platz mehr auf dem Gerät</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>Plattenkontingent überschritten</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>Datei zu groß</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>schreibgeschütztes Dateisystem</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>Ein-/Ausgabefehler</translation>
    </message>
    <message>
        <source>device or resource busy</source>
        <translation>Gerät oder Ressource belegt</translation>
    </message>
    <message>
        <source>text file busy</source>
        <translation>Programmdatei in Benutzung</translation>
    </message>
    <message>
        <source>invalid cross-device link</source>
        <translation>ungültiger Link über Gerätegrenzen hinweg</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>Dateiname zu lang</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>zu viele Ebenen symbolischer Links</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>zu viele offene Dateien</translation>
    </message>
    <message>
        <source>too many open files in system</source>
        <translation>zu viele offene Dateien im System</translation>
    </message>
    <message>
        <source>cannot allocate memory</source>
        <translation>Speicher kann nicht zugeteilt werden</translation>
    </message>
    <message>
        <source>invalid argument</source>
        <translation>ungültiges Argument</translation>
    </message>
    <message>
        <source>operation not supported</source>
        <translation>Vorgang nicht unterstützt</translation>
    </message>
    <message>
        <source>%1: %2!</source>
        <translation>%1: %2!</translation>
    </message>
    <message>
        <source>could not open the file</source>
        <translation>die Datei konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>could not read the file</source>
        <translation>die Datei konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>could not write the file</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>this file system cannot replace the file safely</source>
        <translation>dieses Dateisystem kann die Datei nicht sicher ersetzen</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>a folder on its path was replaced by a link meanwhile</source>
        <translation>ein Ordner auf ihrem Pfad wurde inzwischen durch einen Link ersetzt</translation>
    </message>
    <message>
        <source>it is a link that another user made</source>
        <translation>sie ist ein Link, den ein anderer Benutzer angelegt hat</translation>
    </message>
    <message>
        <source>it has other hard links</source>
        <translation>sie hat weitere harte Links</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>sie gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>its group is not one of the user&apos;s</source>
        <translation>ihre Gruppe ist keine der Gruppen des Benutzers</translation>
    </message>
    <message>
        <source>its owner and group cannot be kept</source>
        <translation>ihr Besitzer und ihre Gruppe können nicht erhalten bleiben</translation>
    </message>
    <message>
        <source>its extended attribute %1 cannot be kept</source>
        <translation>ihr erweitertes Attribut %1 kann nicht erhalten bleiben</translation>
    </message>
    <message>
        <source>it was moved or replaced meanwhile, and is left as it is</source>
        <translation>sie wurde inzwischen verschoben oder ersetzt und bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>it was replaced meanwhile, and the newer file could not be put back: it is now %1 in the same folder</source>
        <translation>sie wurde inzwischen ersetzt, und die neuere Datei konnte nicht zurückgelegt werden: sie ist jetzt %1 im selben Ordner</translation>
    </message>
    <message>
        <source>printer %1</source>
        <translation>Drucker %1</translation>
    </message>
    <message>
        <source>camera %1</source>
        <translation>Kamera %1</translation>
    </message>
    <message>
        <source>scanner %1</source>
        <translation>Scanner %1</translation>
    </message>
    <message>
        <source>webcam %1</source>
        <translation>Webcam %1</translation>
    </message>
    <message>
        <source>device %1</source>
        <translation>Gerät %1</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (Standard)</translation>
    </message>
    <message>
        <source>%1 (all users, default)</source>
        <translation>%1 (alle Benutzer, Standard)</translation>
    </message>
    <message>
        <source>%1 (all users)</source>
        <translation>%1 (alle Benutzer)</translation>
    </message>
    <message>
        <source>the tag is of type &apos;%1&apos;, which programs cannot read for it: they convert no colours with the profile</source>
        <translation>das Tag hat den Typ &apos;%1&apos;, den Programme dafür nicht lesen können: sie rechnen mit dem Profil keine Farben um</translation>
    </message>
    <message>
        <source>the named colours have %1 device coordinates each, more than programs read: they cannot use the profile</source>
        <translation>die benannten Farben haben je %1 Gerätekoordinaten, mehr als Programme lesen: sie können das Profil nicht verwenden</translation>
    </message>
    <message>
        <source>a record&apos;s text starts at an odd byte: Little CMS reads it out of step and shows garbage</source>
        <translation>der Text eines Eintrags beginnt an einem ungeraden Byte: Little CMS liest ihn versetzt und zeigt Unsinn</translation>
    </message>
    <message>
        <source>the description tag has no data: programs show no name</source>
        <translation>das Beschreibungs-Tag hat keine Daten: Programme zeigen keinen Namen</translation>
    </message>
    <message>
        <source>the tag has no data: programs convert no colours with the profile</source>
        <translation>das Tag hat keine Daten: Programme rechnen mit dem Profil keine Farben um</translation>
    </message>
    <message>
        <source>the description&apos;s ASCII part is empty: Little CMS and most programs show no name</source>
        <translation>der ASCII-Teil der Beschreibung ist leer: Little CMS und die meisten Programme zeigen keinen Namen</translation>
    </message>
</context>
<context>
    <name>quillet-rename</name>
    <message>
        <source>
This build keeps no device assignments: it was built without sd-bus.
</source>
        <translation>
Dieser Build behält keine Gerätezuordnungen: er wurde ohne sd-bus gebaut.
</translation>
    </message>
    <message>
        <source>could not read the folder: %1!</source>
        <translation>der Ordner konnte nicht gelesen werden: %1!</translation>
    </message>
    <message>
        <source>the new name is empty!</source>
        <translation>der neue Name ist leer!</translation>
    </message>
    <message>
        <source>could not read it: %1!</source>
        <translation>es konnte nicht gelesen werden: %1!</translation>
    </message>
    <message>
        <source>could not repair the profile! %1</source>
        <translation>das Profil konnte nicht repariert werden! %1</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>%1 goes with %2</source>
        <translation>%1 gehört zu %2</translation>
    </message>
    <message>
        <source>%1 needs at least one %2</source>
        <translation>%1 braucht mindestens ein %2</translation>
    </message>
    <message>
        <source>expected a profile and a new name</source>
        <translation>erwartet: ein Profil und ein neuer Name</translation>
    </message>
    <message>
        <source>could not write the output: %1!</source>
        <translation>die Ausgabe konnte nicht geschrieben werden: %1!</translation>
    </message>
    <message>
        <source>--sync, --list, --info, --name-from-description, --relink, --install, --verify and --repair exclude each other</source>
        <translation>--sync, --list, --info, --name-from-description, --relink, --install, --verify und --repair schließen einander aus</translation>
    </message>
    <message>
        <source>%1 needs an %2</source>
        <translation>%1 braucht einen %2</translation>
    </message>
    <message>
        <source>stopped by an unexpected error: %1</source>
        <translation>von einem unerwarteten Fehler abgebrochen: %1</translation>
    </message>
    <message>
        <source>usage: quillet-rename [--dry-run] PROFILE NEW-NAME
       quillet-rename --sync PROFILE...
       quillet-rename --list PROFILE-OR-FOLDER...
       quillet-rename --info PROFILE...
       quillet-rename --name-from-description [--dry-run] PROFILE...
       quillet-rename --relink [--dry-run] OLD PROFILE
       quillet-rename --install [--system] PROFILE...
       quillet-rename --verify PROFILE-OR-FOLDER...
       quillet-rename --repair [--in-place] PROFILE...

Renames an ICC profile (.icc, .icm) within its folder and writes the new
name into its description tag. With --sync, writes each profile&apos;s own
file name into its description without renaming it; a profile whose
descriptions already are its name is left as it is (&quot;PATH: already in
step&quot;).

Prints the new path of each profile done. Exit status: 0 all done,
1 refused (nothing changed), 2 renamed but the description could not be
written or a device lost the profile, 3 done but what was done could
not be printed (a full disk), 64 wrong usage, 70 stopped by an
unexpected error (said on standard error).

Devices that the colour service (colord; on Windows, Windows&apos; colour
management) assigns the profile to keep it across the change, in the same
place among their profiles and as the default where it was. Programs that
name it in their own settings (Krita, Scribus, GIMP, darktable, Inkscape,
RawTherapee, XSane, KWin, CUPS) name it anew; each setting carried along
is said on standard error. A program that runs, a CUPS queue only root may
change, and documents that name it are told there too, with what to do,
and make the exit status 2. With --dry-run, prints &quot;OLD -&gt; NEW&quot; and what
would change, and changes nothing.

With --list, prints a line for each profile (a folder stands for the
profiles directly in it): the path, a tab, the description (tab, newline,
carriage return and backslash written as \t, \n, \r, \\), a tab, and
&quot;same&quot; or &quot;differs&quot;, or &quot;unreadable: &quot; and the reason. &quot;same&quot; means that
every program shows the file&apos;s name: Little CMS and most programs the
description&apos;s ASCII part (in a v2 profile the name&apos;s 7-bit form), colord and
macOS Apple&apos;s &apos;dscm&apos;, and every language&apos;s record of either. A fourth field
names a profile that programs would confuse with it: &quot;duplicate: &quot; and the
other&apos;s path (in these folders or those programs read), or &quot;empty&quot;. Then a
field for each place where programs show another name than the one printed:
&quot;ascii: &quot;, &quot;unicode: &quot; (the v2 parts), &quot;desc LL-CC: &quot;, &quot;dscm LL-CC: &quot; (a
language&apos;s record) or &quot;no dscm: &quot; (colord shows the ASCII part) and the name,
or &quot;dscm: damaged&quot;.
Exit status 0 when every profile was read, 1 otherwise.

With --info, prints what each profile is, as &quot;key: value&quot; lines (file,
description, version, class, colour space, connection space, created,
creator, size, copyright, profile ID, tags; then the white point in
CIE xy with its colour temperature, the primaries, the gamut&apos;s xy area
against sRGB, Adobe RGB (1998) and Display P3 adapted to D50, and the
tone curves; &quot;used by&quot; for each device colord assigns it to, &quot;named
by&quot; with the programs&apos; settings that name it, and &quot;seen by&quot; with the
programs that read its folder), a blank line between profiles. Exit
status 0 when every profile was read, 1 otherwise.

With --name-from-description, renames each profile to its description
(&quot;/&quot; and &quot;\&quot; as &quot;-&quot;), with the checks of a rename, and prints
&quot;OLD -&gt; NEW&quot; for each; --dry-run prints the same and changes nothing.
Exit status 0 when every profile got its name, 1 when one was refused.

With --relink, makes the programs&apos; settings that name OLD (the profile&apos;s
former path, or the name programs knew it by) name PROFILE, for a rename
done earlier or elsewhere, and says each on standard error as a rename
does; --dry-run prints what would change. Exit status 0 when all was
carried along, 1 when PROFILE is no profile, 2 when something was left.

With --install, copies each profile where colour-managed programs find
it: the user&apos;s profile folder ($XDG_DATA_HOME/icc, ~/.local/share/icc),
or with --system the one for all users (/usr/local/share/color/icc); on
Windows both are the colour directory (spool\drivers\color), into which
Windows&apos; colour system copies and registers the profile, also for a user
who may not write there.
Prints &quot;installed: PATH&quot;, &quot;already installed: PATH&quot; (the same bytes
under any name), or why not; a profile that programs would confuse with
another is installed with a warning. Never replaces a file and never
asks for a password. Exit status 0 when every profile is installed.

With --verify, prints a line for each thing wrong with each profile (a
folder stands for the profiles directly in it): the path, a tab, &quot;error&quot;
(programs may reject or hide it) or &quot;warning&quot; (not conforming; most
programs cope), a tab, a stable code, a tab, where, a tab, and what it
causes, escaped as --list escapes. Exit status 0 when no profile has an
error, 1 otherwise.

With --repair, mends what can be mended without loss (the layout, the
declared size, a wrong profile ID, a description&apos;s counts, an empty
description, which gets the file&apos;s name) into &quot;NAME (repaired).EXT&quot;
beside the profile, or with --in-place into the profile itself. Prints
&quot;repaired: PATH&quot; and &quot;fixed: CODE&quot; for each mended finding, or &quot;nothing
to repair: PATH&quot;, and &quot;left: &quot; with what it could not mend. Exit status
0 when no error is left, 1 otherwise.
</source>
        <translation>Aufruf: quillet-rename [--dry-run] PROFIL NEUER-NAME
       quillet-rename --sync PROFIL...
       quillet-rename --list PROFIL-ODER-ORDNER...
       quillet-rename --info PROFIL...
       quillet-rename --name-from-description [--dry-run] PROFIL...
       quillet-rename --relink [--dry-run] ALT PROFIL
       quillet-rename --install [--system] PROFIL...
       quillet-rename --verify PROFIL-ODER-ORDNER...
       quillet-rename --repair [--in-place] PROFIL...

Benennt ein ICC-Profil (.icc, .icm) in seinem Ordner um und schreibt den
neuen Namen in sein Beschreibungs-Tag. Mit --sync wird der eigene
Dateiname jedes Profils in seine Beschreibung geschrieben, ohne es
umzubenennen; ein Profil, dessen Beschreibungen schon sein Name sind,
bleibt, wie es ist (&quot;PFAD: already in step&quot;).

Gibt den neuen Pfad jedes erledigten Profils aus. Rückgabewert: 0 alles
erledigt, 1 abgelehnt (nichts geändert), 2 umbenannt, aber die
Beschreibung konnte nicht geschrieben werden oder ein Gerät hat das
Profil verloren, 3 erledigt, aber die Ausgabe darüber ging verloren (volle
Platte), 64 falscher Aufruf, 70 von einem unerwarteten Fehler abgebrochen
(auf der Standardfehlerausgabe genannt).

Geräte, denen der Farbdienst (colord; unter Windows die Farbverwaltung von
Windows) das Profil zuordnet, behalten es über die Änderung hinweg, an
derselben Stelle unter ihren Profilen und als Standard, wo es das war.
Programme, die es in ihren eigenen Einstellungen nennen (Krita, Scribus,
GIMP, darktable, Inkscape, RawTherapee, XSane, KWin, CUPS), nennen es neu;
jede mitgenommene Einstellung wird auf der Standardfehlerausgabe genannt.
Ein laufendes Programm, eine CUPS-Warteschlange, die nur root ändern darf,
und Dokumente, die es nennen, werden dort ebenfalls genannt, mit dem, was
zu tun ist, und machen den Rückgabewert 2. Mit --dry-run wird &quot;ALT -&gt; NEU&quot;
und das, was sich ändern würde, ausgegeben, und nichts geändert.

Mit --list wird für jedes Profil eine Zeile ausgegeben (ein Ordner steht
für die Profile direkt darin): der Pfad, ein Tabulator, die Beschreibung
(Tabulator, Zeilenumbruch, Wagenrücklauf und Backslash als \t, \n, \r,
\\ geschrieben), ein Tabulator und &quot;same&quot; oder &quot;differs&quot;, oder
&quot;unreadable: &quot; und der Grund. &quot;same&quot; heißt, dass jedes Programm den
Dateinamen zeigt: Little CMS und die meisten Programme den ASCII-Teil der
Beschreibung (in einem v2-Profil die 7-Bit-Form des Namens), colord und
macOS Apples &apos;dscm&apos;, und jeder Eintrag einer Sprache in beiden. Ein
viertes Feld nennt ein Profil, das Programme damit verwechseln würden:
&quot;duplicate: &quot; und der Pfad des anderen (in diesen Ordnern oder denen, die
Programme lesen), oder &quot;empty&quot;. Dann ein Feld für jede Stelle, an der
Programme einen anderen Namen zeigen als den ausgegebenen: &quot;ascii: &quot;,
&quot;unicode: &quot; (die Teile einer v2-Beschreibung), &quot;desc LL-CC: &quot;, &quot;dscm
LL-CC: &quot; (der Eintrag einer Sprache) oder &quot;no dscm: &quot; (colord zeigt den
ASCII-Teil) und der Name, oder &quot;dscm: damaged&quot;. Rückgabewert 0, wenn jedes
Profil gelesen wurde, sonst 1.

Mit --info wird ausgegeben, was jedes Profil ist, als Zeilen
&quot;Schlüssel: Wert&quot; (file, description, version, class, colour space,
connection space, created, creator, size, copyright, profile ID, tags;
dann der Weißpunkt in CIE xy mit seiner Farbtemperatur, die Primärfarben,
die xy-Fläche des Farbumfangs gegenüber sRGB, Adobe RGB (1998) und
Display P3, an D50 angepasst, und die Gradationskurven; &quot;used by&quot; für
jedes Gerät, dem colord es zuordnet, &quot;named by&quot; mit den Einstellungen der
Programme, die es nennen, und &quot;seen by&quot; mit den Programmen, die seinen
Ordner lesen), eine Leerzeile zwischen den Profilen. Rückgabewert 0, wenn
jedes Profil gelesen wurde, sonst 1.

Mit --name-from-description wird jedes Profil nach seiner Beschreibung
umbenannt (&quot;/&quot; und &quot;\&quot; als &quot;-&quot;), mit den Prüfungen einer Umbenennung, und
für jedes &quot;ALT -&gt; NEU&quot; ausgegeben; --dry-run gibt dasselbe aus und ändert
nichts. Rückgabewert 0, wenn jedes Profil seinen Namen bekam, 1, wenn
eines abgelehnt wurde.

Mit --relink nennen die Einstellungen der Programme, die ALT nennen (den
früheren Pfad des Profils oder den Namen, unter dem Programme es kannten),
PROFIL, für eine Umbenennung, die früher oder anderswo geschah; jede wird
wie bei einer Umbenennung auf der Standardfehlerausgabe genannt; --dry-run
gibt aus, was sich ändern würde. Rückgabewert 0, wenn alles mitgenommen
wurde, 1, wenn PROFIL kein Profil ist, 2, wenn etwas übrig blieb.

Mit --install wird jedes Profil dorthin kopiert, wo farbverwaltete
Programme es finden: in den Profilordner des Benutzers ($XDG_DATA_HOME/icc,
~/.local/share/icc) oder mit --system in den für alle Benutzer
(/usr/local/share/color/icc); unter Windows ist beides das
Farbverzeichnis (spool\drivers\color), in das die Farbverwaltung von
Windows das Profil kopiert und registriert, auch für einen Benutzer, der
dort nicht schreiben darf.
Gibt &quot;installed: PFAD&quot;, &quot;already installed: PFAD&quot; (dieselben Bytes unter
irgendeinem Namen) oder den Grund dagegen aus; ein Profil, das Programme
mit einem anderen verwechseln würden, wird mit einer Warnung installiert.
Ersetzt nie eine Datei und fragt nie nach einem Passwort. Rückgabewert 0,
wenn jedes Profil installiert ist.

Mit --verify wird für alles, was an einem Profil falsch ist, eine Zeile
ausgegeben (ein Ordner steht für die Profile direkt darin): der Pfad, ein
Tabulator, &quot;error&quot; (Programme lehnen es womöglich ab oder verbergen es)
oder &quot;warning&quot; (nicht normgerecht; die meisten Programme kommen zurecht),
ein Tabulator, ein fester Code, ein Tabulator, die Stelle, ein Tabulator
und was es bewirkt, maskiert wie bei --list. Rückgabewert 0, wenn kein
Profil einen Fehler hat, sonst 1.

Mit --repair wird behoben, was sich ohne Verlust beheben lässt (der
Aufbau, die angegebene Größe, eine falsche Profil-ID, die Zähler einer
Beschreibung, eine leere Beschreibung, die den Dateinamen bekommt), in
&quot;NAME (repaired).EXT&quot; neben dem Profil oder mit --in-place im Profil
selbst. Gibt &quot;repaired: PFAD&quot; und &quot;fixed: CODE&quot; für jeden behobenen Befund
aus, oder &quot;nothing to repair: PFAD&quot;, und &quot;left: &quot; mit dem, was sich nicht
beheben ließ. Rückgabewert 0, wenn kein Fehler bleibt, sonst 1.
</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
</context>
</TS>
