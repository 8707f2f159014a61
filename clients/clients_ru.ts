<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>VisitDiagnosis</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>flow after cleaning</source>
        <translation>расход после чистки</translation>
    </message>
    <message>
        <source>flow before cleaning</source>
        <translation>расход до чистки</translation>
    </message>
    <message>
        <source>Ch</source>
        <translation>Кан.</translation>
    </message>
    <message>
        <source>Before, ml</source>
        <translation>До, ml</translation>
    </message>
    <message>
        <source>Dev. before, %</source>
        <translation>Откл. до, %</translation>
    </message>
    <message>
        <source>After, ml</source>
        <translation>После, ml</translation>
    </message>
    <message>
        <source>Dev. after, %</source>
        <translation>Откл. после, %</translation>
    </message>
    <message>
        <source>Opening, ms</source>
        <translation>Откр., мс</translation>
    </message>
    <message>
        <source>Peak, A</source>
        <translation>Пик, А</translation>
    </message>
    <message>
        <source>Hold, A</source>
        <translation>Удерж., А</translation>
    </message>
    <message>
        <source>To etalon</source>
        <translation>К эталону</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Вердикт</translation>
    </message>
    <message>
        <source>within</source>
        <translation>норма</translation>
    </message>
    <message>
        <source>out of tolerance</source>
        <translation>вне допуска</translation>
    </message>
    <message>
        <source>not measured</source>
        <translation>не измерено</translation>
    </message>
    <message>
        <source>Tolerances: flow ±%1 % of the mean, opening point ±%2 ms, peak ±%3 %, shape %4 % of the etalon&apos;s peak</source>
        <translation>Допуски: расход ±%1 % от среднего, точка открытия ±%2 мс, пик ±%3 %, форма %4 % от пика эталона</translation>
    </message>
    <message>
        <source>not judged</source>
        <translation>не оценено</translation>
    </message>
</context>
<context>
    <name>brx::ClientPage</name>
    <message>
        <source>Injectors of the visit, against %1.
%2</source>
        <translation>Форсунки визита, сравнение с %1.
%2</translation>
    </message>
    <message>
        <source>the etalon</source>
        <translation>эталоном</translation>
    </message>
    <message>
        <source>the middle of the set</source>
        <translation>серединой набора</translation>
    </message>
    <message>
        <source>The visit&apos;s curves and flows to a CSV file</source>
        <translation>Графики и расходы визита в файл CSV</translation>
    </message>
    <message>
        <source>This visit was stored without current curves: the scope showed none (the bench in Test mode shows them).</source>
        <translation>Визит сохранён без графиков тока: на осциллографе их не было (их показывает стенд в режиме Тест).</translation>
    </message>
    <message>
        <source>The visit&apos;s curves as a picture (PNG)</source>
        <translation>Осциллограммы визита — в картинку (PNG)</translation>
    </message>
    <message>
        <source>The picture cannot be made.</source>
        <translation>Картинку не удалось построить.</translation>
    </message>
    <message>
        <source>The export cannot be written to &quot;%1&quot;: %2</source>
        <translation>Не удалось записать файл «%1»: %2</translation>
    </message>
    <message>
        <source>Kept report</source>
        <translation>Отчёт визита</translation>
    </message>
    <message>
        <source>Open the report kept for this visit</source>
        <translation>Открыть сохранённый отчёт этого визита</translation>
    </message>
    <message>
        <source>Reports folder</source>
        <translation>Папка отчётов</translation>
    </message>
    <message>
        <source>Open the folder of the kept reports</source>
        <translation>Открыть папку сохранённых отчётов</translation>
    </message>
    <message>
        <source>A visit belongs to a client: add the client or choose one first.</source>
        <translation>Визит принадлежит клиенту: сначала добавьте клиента или выберите его.</translation>
    </message>
    <message>
        <source>Find: number, car, injector, e-mail, comment (Ctrl+F)</source>
        <translation>Найти: номер, автомобиль, форсунка, e-mail, комментарий (Ctrl+F)</translation>
    </message>
</context>
</TS>
