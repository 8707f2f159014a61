<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Import</name>
    <message>
        <source>a number outside the range of whole numbers: not carried over</source>
        <translation>число вне диапазона целых чисел: не перенесено</translation>
    </message>
    <message>
        <source>a number with a fraction in a whole-number field: rounded</source>
        <translation>дробное число в целочисленном поле: округлено</translation>
    </message>
    <message>
        <source>a text longer than %1 characters: cut to that length</source>
        <translation>текст длиннее %1 символов: обрезан до этой длины</translation>
    </message>
    <message>
        <source>not a number: not carried over</source>
        <translation>не число: не перенесено</translation>
    </message>
    <message>
        <source>not a date: not carried over</source>
        <translation>не дата: не перенесено</translation>
    </message>
    <message>
        <source>a time of day in a field that keeps the day only: dropped</source>
        <translation>время суток в поле, хранящем только дату: отброшено</translation>
    </message>
    <message>
        <source>the store has no such field: its values are not carried over</source>
        <translation>в хранилище нет такого поля: его значения не перенесены</translation>
    </message>
    <message>
        <source>the old field holds another kind of value than the store&apos;s: its values are not carried over</source>
        <translation>старое поле хранит значения другого вида, чем поле хранилища: его значения не перенесены</translation>
    </message>
    <message>
        <source>the old table has no such field: left empty</source>
        <translation>в старой таблице нет такого поля: оставлено пустым</translation>
    </message>
    <message>
        <source>The store refused record %1 of &quot;%2&quot;: %3</source>
        <translation>Хранилище не приняло запись %1 из «%2»: %3</translation>
    </message>
    <message>
        <source>The old data are not complete: a table is missing.</source>
        <translation>Старые данные неполны: не хватает таблицы.</translation>
    </message>
    <message>
        <source>The store %1 already holds %2 clients, %3 visits and %4 etalons. The old data would be added beside them, and a second import of the same data would add them twice. To add them on purpose, import with --into-filled.</source>
        <translation>В хранилище %1 уже есть клиентов: %2, визитов: %3, эталонов: %4. Старые данные были бы добавлены к ним, а повторный перенос тех же данных добавил бы их дважды. Чтобы добавить их намеренно, запустите перенос с --into-filled.</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; is not the client table: it has no field %2.</source>
        <translation>Файл таблицы «%1» — не таблица клиентов: в нём нет поля %2.</translation>
    </message>
    <message>
        <source>the registration number is already in the store: the client&apos;s visits were added to the client there, whose other fields stay as they are</source>
        <translation>этот госномер уже есть в хранилище: визиты клиента добавлены к клиенту в хранилище, остальные его поля не изменены</translation>
    </message>
    <message>
        <source>the client had no number: a new one was given</source>
        <translation>у клиента не было номера: присвоен новый</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; is not the visit table: it has no field %2.</source>
        <translation>Файл таблицы «%1» — не таблица визитов: в нём нет поля %2.</translation>
    </message>
    <message>
        <source>a visit of a client no longer in the client table: kept, shown under no client as before</source>
        <translation>визит клиента, которого уже нет в таблице клиентов: сохранён и, как прежде, не показывается ни у одного клиента</translation>
    </message>
    <message>
        <source>the old table holds no settings record: the store&apos;s settings stay as they are</source>
        <translation>в старой таблице нет записи настроек: настройки хранилища не изменены</translation>
    </message>
    <message>
        <source>a settings record after the first: not carried over (the program only ever used the first)</source>
        <translation>запись настроек после первой: не перенесена (программа всегда использовала только первую)</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>файл не читается</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; cannot be read: %2.</source>
        <translation>Файл таблицы «%1» не читается: %2.</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; is damaged at record %2: %3.</source>
        <translation>Файл таблицы «%1» повреждён в записи %2: %3.</translation>
    </message>
    <message>
        <source>there is no such file</source>
        <translation>такого файла нет</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>не хватает памяти</translation>
    </message>
    <message>
        <source>it is not a table file (it may be one of its index files)</source>
        <translation>это не файл таблицы (возможно, один из её индексных файлов)</translation>
    </message>
    <message>
        <source>its header is damaged</source>
        <translation>его заголовок повреждён</translation>
    </message>
    <message>
        <source>its header is damaged (field %1)</source>
        <translation>его заголовок повреждён (поле %1)</translation>
    </message>
    <message>
        <source>its header is damaged (the fields do not fill a record)</source>
        <translation>его заголовок повреждён (поля не заполняют запись)</translation>
    </message>
    <message>
        <source>its code page %1 is not known here</source>
        <translation>его кодовая страница %1 здесь неизвестна</translation>
    </message>
    <message>
        <source>its blob file &quot;%1&quot; cannot be opened: %2</source>
        <translation>его файл BLOB-данных «%1» не открывается: %2</translation>
    </message>
    <message>
        <source>its blob file &quot;%1&quot; is damaged at byte %2</source>
        <translation>его файл BLOB-данных «%1» повреждён в байте %2</translation>
    </message>
    <message>
        <source>its blob file &quot;%1&quot; is cut off at byte %2</source>
        <translation>его файл BLOB-данных «%1» обрывается на байте %2</translation>
    </message>
    <message>
        <source>its blob is kept in the blob file, which is missing</source>
        <translation>её BLOB-данные хранятся в файле BLOB-данных, которого нет</translation>
    </message>
    <message>
        <source>its blob lies outside the blob file &quot;%1&quot; (byte %2)</source>
        <translation>её BLOB-данные лежат за пределами файла BLOB-данных «%1» (байт %2)</translation>
    </message>
    <message>
        <source>its blob cannot be read from the blob file &quot;%1&quot;: %2</source>
        <translation>её BLOB-данные не читаются из файла BLOB-данных «%1»: %2</translation>
    </message>
    <message>
        <source>bytes that code page %1 does not define were replaced by the sign «�»</source>
        <translation>байты, не определённые в кодовой странице %1, заменены знаком «�»</translation>
    </message>
    <message>
        <source>field %1: %2</source>
        <translation>поле %1: %2</translation>
    </message>
    <message>
        <source>the record lies past the end of the file, which was cut off</source>
        <translation>запись лежит за концом файла, который был обрезан</translation>
    </message>
    <message>
        <source>The old tables in &quot;%1&quot; cannot be read: this build of the program was made without the Paradox reader.</source>
        <translation>Старые таблицы в «%1» не прочесть: эта сборка программы сделана без чтения таблиц Paradox.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; of the old data does not exist.</source>
        <translation>Папки старых данных «%1» нет.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; holds no table file %2: the old data are not complete there.</source>
        <translation>В папке «%1» нет файла таблицы %2: старые данные там неполны.</translation>
    </message>
    <message>
        <source>its header is damaged (%1)</source>
        <translation>его заголовок повреждён (%1)</translation>
    </message>
    <message>
        <source>it is cut off within its header</source>
        <translation>он обрывается внутри заголовка</translation>
    </message>
    <message>
        <source>header size %1 in a file of %2 bytes</source>
        <translation>размер заголовка %1 при размере файла %2 байт</translation>
    </message>
    <message>
        <source>%1 fields do not fit in it</source>
        <translation>в нём не помещаются поля, их %1</translation>
    </message>
    <message>
        <source>it is protected by a password</source>
        <translation>он защищён паролем</translation>
    </message>
    <message>
        <source>block size %1 KiB</source>
        <translation>размер блока %1 КиБ</translation>
    </message>
    <message>
        <source>record size %1 in blocks of %2 KiB</source>
        <translation>размер записи %1 при блоках по %2 КиБ</translation>
    </message>
    <message>
        <source>its chain of record blocks is damaged (block %1 lies past its %2 blocks)</source>
        <translation>его цепочка блоков записей повреждена (блок %1 лежит за пределами его блоков, которых %2)</translation>
    </message>
    <message>
        <source>its chain of record blocks is damaged (it runs round a loop at block %1)</source>
        <translation>его цепочка блоков записей повреждена (она замыкается в кольцо на блоке %1)</translation>
    </message>
    <message>
        <source>its record block %1 is damaged (it says its last record begins at byte %2)</source>
        <translation>его блок записей %1 повреждён (по нему последняя запись начинается с байта %2)</translation>
    </message>
    <message>
        <source>it counts %1 records where its blocks hold %2 records</source>
        <translation>в нём указано записей: %1, а в его блоках их %2</translation>
    </message>
    <message>
        <source>it counts %1 records, which its %2 blocks cannot hold</source>
        <translation>в нём указано записей: %1, столько не помещается в его блоках (их %2)</translation>
    </message>
    <message>
        <source>the stored date lies outside the years 1 to 9999: left empty</source>
        <translation>хранимая дата лежит вне годов с 1 по 9999: оставлено пустым</translation>
    </message>
    <message>
        <source>the stored time lies outside the day: left empty</source>
        <translation>хранимое время лежит вне суток: оставлено пустым</translation>
    </message>
    <message>
        <source>the stored time stamp lies outside the years 1 to 9999: left empty</source>
        <translation>хранимая метка времени лежит вне годов с 1 по 9999: оставлено пустым</translation>
    </message>
    <message>
        <source>The table file &quot;%1&quot; holds at record %2, field %3 the text &quot;%4&quot;, which is not text in code page %5: its texts are in another code page. Import again naming it, for example --codepage 1251 or --codepage 866.</source>
        <translation>Файл таблицы «%1» содержит в записи %2, поле %3 текст «%4», который не является текстом в кодовой странице %5: тексты таблицы записаны в другой кодовой странице. Повторите перенос, указав её, например --codepage 1251 или --codepage 866.</translation>
    </message>
</context>
</TS>
