<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Magnifier</name>
    <message>
        <source>%1x%1 avg</source>
        <translation>%1x%1 Ø</translation>
    </message>
</context>
<context>
    <name>MyFunctions</name>
    <message>
        <source>Could not open the following file:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Error: %s (%d).</source>
        <translation>Die folgende Datei konnte nicht geöffnet werden:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Fehler: %s (%d).</translation>
    </message>
</context>
<context>
    <name>MyVersionInfo</name>
    <message>
        <source>Beta</source>
        <translation>Beta</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The clipboard format</source>
        <translation>Das Format der Zwischenablage</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cannot create file</source>
        <translation>Datei kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot write file</source>
        <translation>Datei kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Datum:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Webseite:</translation>
    </message>
    <message>
        <source>Translation:</source>
        <translation>Übersetzung:</translation>
    </message>
    <message>
        <source>#Translator#</source>
        <translation>Tintora-Entwickler</translation>
    </message>
</context>
<context>
    <name>TFormSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Color format to copy into clipboard:</source>
        <translation>Farbformat für die Zwischenablage:</translation>
    </message>
    <message>
        <source>HTML with #</source>
        <translation>HTML mit #</translation>
    </message>
    <message>
        <source>HEX with $</source>
        <translation>HEX mit $</translation>
    </message>
    <message>
        <source>HEX with 0x</source>
        <translation>HEX mit 0x</translation>
    </message>
    <message>
        <source>Display HTML color with hash symbol (#)</source>
        <translation>HTML-Farbe mit Rautezeichen (#) anzeigen</translation>
    </message>
</context>
<context>
    <name>TFormSettingsMore</name>
    <message>
        <source>More Settings</source>
        <translation>Weitere Einstellungen</translation>
    </message>
    <message>
        <source>Screen picker lens</source>
        <translation>Lupe der Bildschirmauswahl</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Vergrößerung</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>Ver&amp;größerung:</translation>
    </message>
    <message>
        <source>Pixel &amp;grid</source>
        <translation>Pixel&amp;raster</translation>
    </message>
    <message>
        <source>Pixel grid</source>
        <translation>Pixelraster</translation>
    </message>
    <message>
        <source>Lens size</source>
        <translation>Lupenbreite</translation>
    </message>
    <message>
        <source>Lens &amp;size:</source>
        <translation>Lupen&amp;breite:</translation>
    </message>
    <message>
        <source>Readout lines</source>
        <translation>Anzeigezeilen</translation>
    </message>
    <message>
        <source>&amp;Readout lines:</source>
        <translation>&amp;Anzeigezeilen:</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Template to copy into clipboard</source>
        <translation>Vorlage für die Zwischenablage</translation>
    </message>
    <message>
        <source>&amp;Copy into clipboard as:</source>
        <translation>In die Zwischenablage &amp;kopieren als:</translation>
    </message>
    <message>
        <source>The format chosen on the first page</source>
        <translation>Das auf der ersten Seite gewählte Format</translation>
    </message>
</context>
<context>
    <name>THelpMenu</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version History</source>
        <translation>Versionsgeschichte</translation>
    </message>
    <message>
        <source>Website (online)</source>
        <translation>Webseite (online)</translation>
    </message>
    <message>
        <source>Forum (online)</source>
        <translation>Forum (online)</translation>
    </message>
</context>
<context>
    <name>TTemplateEditor</name>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>C&amp;hange</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Template:</source>
        <translation>&amp;Vorlage:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>Tintora</name>
    <message>
        <source>Another pick from the screen is running, so no colour was picked. Finish that one first.</source>
        <translation>Eine andere Farbaufnahme vom Bildschirm läuft bereits, daher wurde keine Farbe aufgenommen. Beenden Sie zuerst diese.</translation>
    </message>
    <message>
        <source>Tintora cannot read the screen, so no colour was picked.</source>
        <translation>Tintora kann den Bildschirm nicht lesen, daher wurde keine Farbe aufgenommen.</translation>
    </message>
    <message>
        <source>The window system reports no monitor.</source>
        <translation>Das Fenstersystem meldet keinen Bildschirm.</translation>
    </message>
    <message>
        <source>The X server did not hand over the contents of the screen.</source>
        <translation>Der X-Server hat den Bildschirminhalt nicht übergeben.</translation>
    </message>
</context>
</TS>
