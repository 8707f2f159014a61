<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Diagnose</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1: нужно значение</translation>
    </message>
    <message>
        <source>--nr needs a client number, not &quot;%1&quot;</source>
        <translation>--nr: нужен номер клиента, а не «%1»</translation>
    </message>
    <message>
        <source>--date needs a date as yyyy-mm-dd, not &quot;%1&quot;</source>
        <translation>--date: нужна дата в виде гггг-мм-дд, а не «%1»</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message>
        <source>more than one curves file</source>
        <translation>задано больше одного файла кривых</translation>
    </message>
    <message>
        <source>no curves: give a curves file, or --store with --nr</source>
        <translation>нет кривых: укажите файл кривых или --store с --nr</translation>
    </message>
    <message>
        <source>give either a curves file or --nr, not both</source>
        <translation>укажите либо файл кривых, либо --nr, но не оба сразу</translation>
    </message>
    <message>
        <source>--nr needs --store</source>
        <translation>для --nr нужен --store</translation>
    </message>
    <message>
        <source>--date needs --nr</source>
        <translation>для --date нужен --nr</translation>
    </message>
    <message>
        <source>Usage: brx-diagnose &lt;curves.csv&gt; [--etalon &lt;file&gt;] [--store &lt;folder&gt;] [--json]
       brx-diagnose --store &lt;folder&gt; --nr &lt;client&gt; [--date &lt;yyyy-mm-dd&gt;] [--etalon &lt;file&gt;] [--json]
</source>
        <translation>Запуск: brx-diagnose &lt;кривые.csv&gt; [--etalon &lt;файл&gt;] [--store &lt;папка&gt;] [--json]
       brx-diagnose --store &lt;папка&gt; --nr &lt;клиент&gt; [--date &lt;гггг-мм-дд&gt;] [--etalon &lt;файл&gt;] [--json]
</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the first line does not begin with the column time_ms</source>
        <translation>первая строка не начинается со столбца time_ms</translation>
    </message>
    <message>
        <source>a column that is no curve&apos;s (ch1 to ch6, etalon)</source>
        <translation>столбец, который не является кривой (ch1–ch6, etalon)</translation>
    </message>
    <message>
        <source>a curve named twice</source>
        <translation>кривая названа дважды</translation>
    </message>
    <message>
        <source>more cells than the first line names</source>
        <translation>ячеек больше, чем названо в первой строке</translation>
    </message>
    <message>
        <source>a row without its time</source>
        <translation>строка без времени</translation>
    </message>
    <message>
        <source>a cell that is not a number</source>
        <translation>ячейка, которая не является числом</translation>
    </message>
    <message>
        <source>a time earlier than the row above</source>
        <translation>время меньше, чем в строке выше</translation>
    </message>
    <message>
        <source>after the curves, something that is not the flows table (flow_ml)</source>
        <translation>после кривых идёт не таблица расходов (flow_ml)</translation>
    </message>
    <message>
        <source>a flows row that is neither before nor after</source>
        <translation>строка расходов, которая не before и не after</translation>
    </message>
    <message>
        <source>a flows row given twice</source>
        <translation>строка расходов задана дважды</translation>
    </message>
    <message>
        <source>a flow that is not a whole number of ml</source>
        <translation>расход, который не является целым числом мл</translation>
    </message>
    <message>
        <source>text after the flows table</source>
        <translation>текст после таблицы расходов</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 не удаётся прочитать: %2</translation>
    </message>
    <message>
        <source>%1, line %2</source>
        <translation>%1, строка %2</translation>
    </message>
    <message>
        <source>, column %1</source>
        <translation>, столбец %1</translation>
    </message>
    <message>
        <source>%1: not a curves file: %2</source>
        <translation>%1: это не файл кривых: %2</translation>
    </message>
    <message>
        <source>%1: no etalon curve: the file has no column etalon and not exactly one channel column</source>
        <translation>%1: нет кривой эталона: в файле нет столбца etalon и не ровно один столбец канала</translation>
    </message>
    <message>
        <source>The client %1 has no visit on %2 in the store %3.</source>
        <translation>У клиента %1 нет визита за %2 в хранилище %3.</translation>
    </message>
    <message>
        <source>The client %1 has no visit in the store %2.</source>
        <translation>У клиента %1 нет визитов в хранилище %2.</translation>
    </message>
    <message>
        <source>The visit was removed from the store %1 while it was read.</source>
        <translation>Визит удалён из хранилища %1 во время чтения.</translation>
    </message>
    <message>
        <source>client %1, visit of %2</source>
        <translation>клиент %1, визит от %2</translation>
    </message>
    <message>
        <source>The store&apos;s tolerance %1 (&quot;%2&quot;) is no usable value: its default is used.</source>
        <translation>Допуск %1 в хранилище («%2») не годится: используется значение по умолчанию.</translation>
    </message>
    <message>
        <source>%1: no channel curve (columns ch1 to ch6) to judge.</source>
        <translation>%1: нет кривой ни одного канала (столбцы ch1–ch6) для оценки.</translation>
    </message>
    <message>
        <source>%1, curve %2: its times do not rise, or a value is not a number.</source>
        <translation>%1, кривая %2: время не возрастает, или значение не является числом.</translation>
    </message>
    <message>
        <source>%1, curve %2: no pulse: the current never rises above the noise.</source>
        <translation>%1, кривая %2: нет импульса: ток нигде не поднимается выше шума.</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>не измерено</translation>
    </message>
    <message>
        <source>within</source>
        <translation>в допуске</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>ВНЕ ДОПУСКА</translation>
    </message>
    <message>
        <source>the etalon (peak %1 A, opening point %2)</source>
        <translation>эталон (пик %1 А, точка открытия %2)</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>не найдена</translation>
    </message>
    <message>
        <source>the middle of the set (peak %1 A, opening point %2)</source>
        <translation>медиана комплекта (пик %1 А, точка открытия %2)</translation>
    </message>
    <message>
        <source>none (no etalon, and fewer than three channels with a pulse)</source>
        <translation>нет (нет эталона и меньше трёх каналов с импульсом)</translation>
    </message>
    <message>
        <source>Ch</source>
        <translation>Кан</translation>
    </message>
    <message>
        <source>Peak A</source>
        <translation>Пик А</translation>
    </message>
    <message>
        <source>Peak ms</source>
        <translation>Пик мс</translation>
    </message>
    <message>
        <source>Opening ms</source>
        <translation>Откр. мс</translation>
    </message>
    <message>
        <source>Conf.</source>
        <translation>Увер.</translation>
    </message>
    <message>
        <source>Hold A</source>
        <translation>Удерж. А</translation>
    </message>
    <message>
        <source>End ms</source>
        <translation>Конец мс</translation>
    </message>
    <message>
        <source>dOpen ms</source>
        <translation>dОткр мс</translation>
    </message>
    <message>
        <source>dPeak %</source>
        <translation>dПик %</translation>
    </message>
    <message>
        <source>Shape %</source>
        <translation>Форма %</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Оценка</translation>
    </message>
    <message>
        <source>Flows (ml; deviation from the mean of the measured injectors):</source>
        <translation>Расходы (мл; отклонение от среднего по измеренным форсункам):</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Изменение</translation>
    </message>
    <message>
        <source>mean %1 ml, spread %2 %</source>
        <translation>среднее %1 мл, разброс %2 %</translation>
    </message>
    <message>
        <source>Before cleaning: %1. After cleaning: %2.</source>
        <translation>До очистки: %1. После очистки: %2.</translation>
    </message>
    <message>
        <source>Curves: %1</source>
        <translation>Кривые: %1</translation>
    </message>
    <message>
        <source>Compared with: %1</source>
        <translation>Сравнение с: %1</translation>
    </message>
    <message>
        <source>Tolerances: opening point %1 ms, peak %2 %, shape %3 %, least confidence %4, flow %5 %</source>
        <translation>Допуски: точка открытия %1 мс, пик %2 %, форма %3 %, наименьшая уверенность %4, расход %5 %</translation>
    </message>
    <message>
        <source>Times in ms from the pulse start; * the top is clipped; ~ a change of slope without a dip.</source>
        <translation>Время в мс от начала импульса; * вершина срезана; ~ излом без провала.</translation>
    </message>
    <message>
        <source>Every measured injector is within tolerance.</source>
        <translation>Все измеренные форсунки в допуске.</translation>
    </message>
    <message>
        <source>An injector is out of tolerance.</source>
        <translation>Есть форсунка вне допуска.</translation>
    </message>
    <message>
        <source>not judged</source>
        <translation>не оценено</translation>
    </message>
    <message>
        <source>a line longer than %1 KB, far longer than any row of curves</source>
        <translation>строка длиннее %1 КБ, намного длиннее любой строки кривых</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB, far more than a bench&apos;s curves take</source>
        <translation>файл больше %1 МБ, намного больше, чем занимают кривые любого стенда</translation>
    </message>
    <message>
        <source>fewer cells than the first line names (a missing value is an empty cell between two separators)</source>
        <translation>ячеек меньше, чем названо в первой строке (нет значения — пустая ячейка между двумя разделителями)</translation>
    </message>
</context>
</TS>
