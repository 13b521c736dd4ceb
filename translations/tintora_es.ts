<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>Magnifier</name>
    <message>
        <source>%1x%1 avg</source>
        <translation>%1x%1 prom.</translation>
    </message>
</context>
<context>
    <name>MyFunctions</name>
    <message>
        <source>Could not open the following file:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Error: %s (%d).</source>
        <translation>No se pudo abrir el siguiente archivo:<byte value="xd"/><byte value="xd"/>%s<byte value="xd"/><byte value="xd"/>Error: %s (%d).</translation>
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
        <translation>&amp;Pegar</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>The clipboard format</source>
        <translation>El formato del portapapeles</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Cannot create file</source>
        <translation>No se puede crear el archivo</translation>
    </message>
    <message>
        <source>Cannot write file</source>
        <translation>No se puede escribir el archivo</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Fecha:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Correo:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Sitio web:</translation>
    </message>
    <message>
        <source>Translation:</source>
        <translation>Traducción:</translation>
    </message>
    <message>
        <source>#Translator#</source>
        <translation>Desarrolladores de Tintora</translation>
    </message>
</context>
<context>
    <name>TFormSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Color format to copy into clipboard:</source>
        <translation>Formato de color para el portapapeles:</translation>
    </message>
    <message>
        <source>HTML with #</source>
        <translation>HTML con #</translation>
    </message>
    <message>
        <source>HEX with $</source>
        <translation>HEX con $</translation>
    </message>
    <message>
        <source>HEX with 0x</source>
        <translation>HEX con 0x</translation>
    </message>
    <message>
        <source>Display HTML color with hash symbol (#)</source>
        <translation>Mostrar color HTML con almohadilla (#)</translation>
    </message>
</context>
<context>
    <name>TFormSettingsMore</name>
    <message>
        <source>More Settings</source>
        <translation>Más ajustes</translation>
    </message>
    <message>
        <source>Screen picker lens</source>
        <translation>Lupa del selector de pantalla</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Aumento</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>A&amp;umento:</translation>
    </message>
    <message>
        <source>Pixel &amp;grid</source>
        <translation>&amp;Rejilla de píxeles</translation>
    </message>
    <message>
        <source>Pixel grid</source>
        <translation>Rejilla de píxeles</translation>
    </message>
    <message>
        <source>Lens size</source>
        <translation>Tamaño de la lupa</translation>
    </message>
    <message>
        <source>Lens &amp;size:</source>
        <translation>&amp;Tamaño de la lupa:</translation>
    </message>
    <message>
        <source>Readout lines</source>
        <translation>Líneas mostradas</translation>
    </message>
    <message>
        <source>&amp;Readout lines:</source>
        <translation>&amp;Líneas mostradas:</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>Template to copy into clipboard</source>
        <translation>Plantilla para copiar al portapapeles</translation>
    </message>
    <message>
        <source>&amp;Copy into clipboard as:</source>
        <translation>C&amp;opiar al portapapeles como:</translation>
    </message>
    <message>
        <source>The format chosen on the first page</source>
        <translation>El formato elegido en la primera página</translation>
    </message>
</context>
<context>
    <name>THelpMenu</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version History</source>
        <translation>Historial de versiones</translation>
    </message>
    <message>
        <source>Website (online)</source>
        <translation>Sitio web (en línea)</translation>
    </message>
    <message>
        <source>Forum (online)</source>
        <translation>Foro (en línea)</translation>
    </message>
</context>
<context>
    <name>TTemplateEditor</name>
    <message>
        <source>Templates</source>
        <translation>Plantillas</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Añadir</translation>
    </message>
    <message>
        <source>C&amp;hange</source>
        <translation>&amp;Cambiar</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Nombre:</translation>
    </message>
    <message>
        <source>&amp;Template:</source>
        <translation>&amp;Plantilla:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vista previa:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>Tintora</name>
    <message>
        <source>Another pick from the screen is running, so no colour was picked. Finish that one first.</source>
        <translation>Ya hay otra selección de color en la pantalla en curso, así que no se tomó ningún color. Termine esa primero.</translation>
    </message>
    <message>
        <source>Tintora cannot read the screen, so no colour was picked.</source>
        <translation>Tintora no puede leer la pantalla, así que no se tomó ningún color.</translation>
    </message>
    <message>
        <source>The window system reports no monitor.</source>
        <translation>El sistema de ventanas no informa de ningún monitor.</translation>
    </message>
    <message>
        <source>The X server did not hand over the contents of the screen.</source>
        <translation>El servidor X no entregó el contenido de la pantalla.</translation>
    </message>
</context>
</TS>
