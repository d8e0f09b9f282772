-- Demo price-collection catalogue for the catalogue database (service.fdb).
--
-- Two small made-up collections: land-survey and land-management works, and
-- land valuation. Every sub-section that can be priced has categories,
-- parameters, a table of values whose rows are found for the parameter
-- defaults, and notes; each collection has one general-provisions sub-section
-- (type 1) and its own indexation coefficients. The demo estimates in
-- norel.sql refer to the keys below.
--
-- Loader format: INSERT statements only, each ending with ";" at the end of a
-- line; memo columns take plain string literals. Prices are in hryvnias.

-- ---------------------------------------------------------------------------
-- Units of measure
-- ---------------------------------------------------------------------------
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (1, 'га');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (2, 'кв.м');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (3, 'м');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (4, 'км');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (5, 'ділянка');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (6, 'точка');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (7, '%');
INSERT INTO "TypeUnit" ("ID_TypeUnit", "Name") VALUES (8, 'грн');

-- ---------------------------------------------------------------------------
-- Parameter kinds; the third value is the value kind:
-- 0 fraction, 1 integer, 2 yes/no, 3 money, 4 category, 5 scale,
-- 8 area sq.m, 9 area ha, 11 perimeter m, 14 plots, 15 points, 16 percent,
-- 17 field-work sum (set by the calculation)
-- ---------------------------------------------------------------------------
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (1, 'Площа земельної ділянки, га', 9, 1);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (2, 'Площа земельної ділянки, кв.м', 8, 2);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (3, 'Периметр земельної ділянки, м', 11, 3);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (4, 'Кількість земельних ділянок', 14, 5);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (5, 'Кількість межових знаків', 15, 6);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (6, 'Категорія складності робіт', 4, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (7, 'Масштаб знімання', 5, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (8, 'Відстань від бази до об''єкта робіт, км', 0, 4);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (9, 'Кількість додаткових примірників документації', 1, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (10, 'Роботи в зимовий період', 2, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (11, 'Забудована територія', 2, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (12, 'Термінове виконання робіт', 2, NULL);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (13, 'Відсоток забудови території', 16, 7);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (14, 'Залісеність території', 16, 7);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (15, 'Вартість польових робіт', 17, 8);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (16, 'Витрати на відрядження працівників', 3, 8);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (17, 'Витрати на отримання вихідних даних', 16, 7);
INSERT INTO "TypeParameter" ("ID_TypeParameter", "Name", "ID_TypeValue", "ID_TypeUnit") VALUES (18, 'Ділянка в межах населеного пункту', 2, NULL);

-- ---------------------------------------------------------------------------
-- Price collections and their indexation coefficients
-- ---------------------------------------------------------------------------
INSERT INTO "Service" ("ID_Service", "Name", "Date", "Created", "Edited")
VALUES (1, 'Збірник цін на топографо-геодезичні та землевпорядні роботи (демонстраційний)', DATE '2024-01-01', TIMESTAMP '2025-12-01 09:00:00', TIMESTAMP '2025-12-01 09:00:00');
INSERT INTO "Service" ("ID_Service", "Name", "Date", "Created", "Edited")
VALUES (2, 'Збірник цін на роботи з грошової оцінки земель (демонстраційний)', DATE '2025-03-01', TIMESTAMP '2025-12-01 09:30:00', TIMESTAMP '2025-12-01 09:30:00');

-- Collection 1: two coefficients in force (the second as a formula, with
-- "fPassive" left empty, which also counts as active) and one not yet in force.
INSERT INTO "ServiceKof" ("ID_ServiceKof", "ID_Service", "Date", "Name", "Description", "Kof", "Formula", "fPassive", "Created", "Edited")
VALUES (1, 1, DATE '2024-01-01', 'Коефіцієнт індексації вартості робіт на 2024 рік', 'Індекс споживчих цін за 2023 рік (демонстраційне значення)', 1.051, NULL, 'F', TIMESTAMP '2025-12-01 09:05:00', TIMESTAMP '2025-12-01 09:05:00');
INSERT INTO "ServiceKof" ("ID_ServiceKof", "ID_Service", "Date", "Name", "Description", "Kof", "Formula", "fPassive", "Created", "Edited")
VALUES (2, 1, DATE '2025-01-01', 'Коефіцієнт індексації вартості робіт на 2025 рік', 'Індекс споживчих цін за 2024 рік 1,12 з регіональною поправкою 1,015 (демонстраційне значення)', 1.137, '1.12*1.015', NULL, TIMESTAMP '2025-12-01 09:06:00', TIMESTAMP '2025-12-01 09:06:00');
INSERT INTO "ServiceKof" ("ID_ServiceKof", "ID_Service", "Date", "Name", "Description", "Kof", "Formula", "fPassive", "Created", "Edited")
VALUES (3, 1, DATE '2026-01-01', 'Коефіцієнт індексації вартості робіт на 2026 рік', 'Проєкт, ще не затверджений (демонстраційне значення)', 1.07, NULL, 'T', TIMESTAMP '2025-12-01 09:07:00', TIMESTAMP '2025-12-01 09:07:00');
-- Collection 2: one coefficient in force, one not yet in force.
INSERT INTO "ServiceKof" ("ID_ServiceKof", "ID_Service", "Date", "Name", "Description", "Kof", "Formula", "fPassive", "Created", "Edited")
VALUES (4, 2, DATE '2025-03-01', 'Коефіцієнт індексації вартості робіт на 2025 рік', 'Індекс споживчих цін за 2024 рік (демонстраційне значення)', 1.08, NULL, 'F', TIMESTAMP '2025-12-01 09:35:00', TIMESTAMP '2025-12-01 09:35:00');
INSERT INTO "ServiceKof" ("ID_ServiceKof", "ID_Service", "Date", "Name", "Description", "Kof", "Formula", "fPassive", "Created", "Edited")
VALUES (5, 2, DATE '2026-01-01', 'Коефіцієнт індексації вартості робіт на 2026 рік', 'Проєкт, ще не затверджений (демонстраційне значення)', 1.05, NULL, 'T', TIMESTAMP '2025-12-01 09:36:00', TIMESTAMP '2025-12-01 09:36:00');

-- ---------------------------------------------------------------------------
-- Sections of collection 1
--
--   1 Загальні положення
--     2 general provisions (type 1)
--   3 Топографо-геодезичні роботи
--     4 topographic survey (type 0, HTML note)
--     5 setting out plot boundaries (type 0)
--   6 Землевпорядні роботи
--     7 technical documentation (type 2: its note reaches the lines of 8)
--       8 documentation on setting plot boundaries (type 0)
--     9 land-allocation project (type 0)
--
-- Per_Field/Per_Cameral split price A into field and office work,
-- Per_Field2/Per_Cameral2 split price B; all empty means A is field work
-- and B office work.
-- ---------------------------------------------------------------------------
INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (1, 1, NULL, NULL, 1, '1', NULL, 'Загальні положення',
'Ціни збірника наведено в гривнях без ПДВ у рівні цін на 1 січня 2024 року.
Вартість робіт визначається за таблицями підрозділів з урахуванням коефіцієнтів, наведених у примітках до таблиць.
До суми за всіма підрозділами додаються витрати, визначені загальними положеннями, та застосовуються коефіцієнти індексації, що діють на дату складання кошторису.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (2, 1, 1, 1, 1, '1.5', 'п. 1.5 - 1.7', 'Загальні положення (організація і ліквідація робіт, внутрішній транспорт, відрядження)',
'Витрати на організацію і ліквідацію робіт: 6 % вартості польових робіт, якщо вона не перевищує 10 000 грн, і 4,5 %, якщо перевищує.
Витрати на внутрішній транспорт: 5 % вартості польових робіт за відстані від бази до об''єкта до 5 км; за більшої відстані додається 0,4 % за кожен кілометр понад 5 км.
Витрати на відрядження працівників визначаються розрахунком і включаються до кошторису окремою сумою.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (3, 1, NULL, NULL, 2, '2', NULL, 'Топографо-геодезичні роботи',
'Ціни розділу враховують польові роботи з інструментальним контролем і камеральне оброблення результатів вимірювань.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (4, 1, 3, 0, 1, '2.1', 'Таблиця 1', 'Топографічне знімання земельної ділянки в масштабах 1:500 та 1:1000',
'<html><body>
<h3>Топографічне знімання</h3>
<p>Ціни таблиці 1 наведено за 1 га знімання:</p>
<ul>
<li>графа <b>А</b> - польові роботи</li>
<li>графа <b>В</b> - камеральні роботи</li>
</ul>
<p>Ціни враховують знімання підземних комунікацій з виходами на поверхню та складання інженерно-топографічного плану.</p>
</body></html>', 100, 0, 0, 100);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (5, 1, 3, 0, 2, '2.2', 'Таблиця 2', 'Винесення в натуру (на місцевість) меж земельної ділянки',
'Ціни таблиці 2 наведено за один межовий знак: графа А - польові роботи (закладання знака, вимірювання), графа В - камеральні роботи (обчислення координат, абрис, акт).', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (6, 1, NULL, NULL, 3, '3', NULL, 'Землевпорядні роботи',
'Ціни розділу враховують підготовчі роботи, виготовлення документації в трьох примірниках і передачу її замовнику.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (7, 1, 6, 2, 1, '3.1', NULL, 'Виготовлення технічної документації із землеустрою',
'Примітки підрозділу поширюються на всі види технічної документації із землеустрою, наведені нижче.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (8, 1, 7, 0, 1, '3.1.1', 'Таблиця 3', 'Технічна документація із землеустрою щодо встановлення (відновлення) меж земельної ділянки в натурі (на місцевості)',
'Ціни таблиці 3: графа А - за одну земельну ділянку залежно від її площі (польові роботи 30 %, камеральні - 70 %), графа В - за кожен додатковий (понад три) примірник документації (камеральні роботи).', 30, 70, 0, 100);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (9, 1, 6, 0, 2, '3.2', 'Таблиця 4', 'Проект землеустрою щодо відведення земельної ділянки',
'Графа А - розроблення проекту (польове обстеження 15 %, камеральні роботи 85 %), графа В - погодження проекту (камеральні роботи).', 15, 85, 0, 100);

-- ---------------------------------------------------------------------------
-- Sections of collection 2
--
--  10 Загальні положення
--    11 general provisions (type 1, one note without a condition)
--  12 Грошова оцінка земель
--    13 documentation on normative valuation (type 0)
-- ---------------------------------------------------------------------------
INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (10, 2, NULL, NULL, 1, '1', NULL, 'Загальні положення',
'Ціни збірника наведено в гривнях без ПДВ у рівні цін на 1 березня 2025 року.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (11, 2, 10, 1, 1, '1.3', 'п. 1.3', 'Загальні положення (отримання вихідних даних)',
'Витрати на отримання вихідних даних (витяги, довідки, картографічні матеріали) становлять 10 % вартості камеральних робіт, якщо інше не обґрунтовано розрахунком.', NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (12, 2, NULL, NULL, 2, '2', NULL, 'Грошова оцінка земель', NULL, NULL, NULL, NULL, NULL);

INSERT INTO "ServiceList" ("ID_ServiceList", "ID_Service", "ID_ServiceLnk", "ID_ServiceType", "Number", "Small", "Table", "Name", "Note", "Per_Field", "Per_Cameral", "Per_Field2", "Per_Cameral2")
VALUES (13, 2, 12, 0, 1, '2.1', 'Таблиця 1', 'Технічна документація з нормативної грошової оцінки земельної ділянки',
'Ціни таблиці 1 наведено за одну земельну ділянку. Польові роботи (обстеження) становлять 10 %, камеральні - 90 % вартості.', 10, 90, 0, 0);

-- ---------------------------------------------------------------------------
-- Categories (names start with the Roman number, which the parameter editor
-- reads back when a category is picked)
-- ---------------------------------------------------------------------------
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (1, 4, 1, 'I категорія - відкрита рівнинна місцевість, забудова до 10 %, нечисленні контури');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (2, 4, 2, 'II категорія - горбиста місцевість або садибна забудова від 10 до 30 %');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (3, 4, 3, 'III категорія - пересічена місцевість, щільна забудова понад 30 %, численні комунікації');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (4, 5, 1, 'I категорія - відкрита місцевість, пряма видимість між знаками');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (5, 5, 2, 'II категорія - садибна забудова, обмежена видимість між знаками');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (6, 5, 3, 'III категорія - щільна забудова або залісена територія');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (7, 8, 1, 'I категорія - ділянка за межами населеного пункту, межі погоджено');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (8, 8, 2, 'II категорія - ділянка в межах населеного пункту
або з суміжниками, що потребують окремого погодження меж');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (9, 9, 1, 'I категорія - ділянка одного угіддя без обмежень у використанні');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (10, 9, 2, 'II категорія - ділянка кількох угідь або з обмеженнями (охоронні зони, сервітути)');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (11, 13, 1, 'I категорія - ділянка одного виду використання');
INSERT INTO "ServiceCat" ("ID_ServiceCat", "ID_ServiceList", "Number", "Name") VALUES (12, 13, 2, 'II категорія - ділянка кількох видів використання або в кількох оціночних зонах');

-- ---------------------------------------------------------------------------
-- Section parameters. "ID_TypeValue" is the table column the parameter feeds:
-- 0 category, 9/1 range 1 from/to, 2/3 range 2, 7/8 range 3,
-- 4 multiplies A, 5 multiplies B, 6 multiplies A and B.
-- A kind that feeds both ends of a range gives the estimate one value.
-- ---------------------------------------------------------------------------
-- 4: topographic survey, priced per hectare; the scale is matched exactly
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (1, 4, 6, 0, 1, 'Категорія складності робіт', 2, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (2, 4, 7, 9, 2, 'Масштаб знімання', 500, 1, '500 - масштаб 1:500
1000 - масштаб 1:1000', NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (3, 4, 1, 6, 3, 'Площа земельної ділянки, га', 1, 1, NULL, 1);
-- 5: setting out boundaries, priced per boundary mark
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (4, 5, 6, 0, 1, 'Категорія складності робіт', 1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (5, 5, 5, 6, 2, 'Кількість межових знаків', 4, 1, NULL, NULL);
-- 8: boundary documentation; the area in sq.m selects range 1 in hectares,
-- price A is per plot and price B per additional copy
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (6, 8, 6, 0, 1, 'Категорія складності робіт', 1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (7, 8, 2, 9, 2, 'Площа земельної ділянки, кв.м', 1000, 10000, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (8, 8, 2, 1, 3, 'Площа земельної ділянки, кв.м', 1000, 10000, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (9, 8, 4, 4, 4, 'Кількість земельних ділянок', 1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (10, 8, 9, 5, 5, 'Кількість додаткових примірників документації', 0, 1, NULL, NULL);
-- 9: land-allocation project; the area in hectares selects range 2
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (11, 9, 6, 0, 1, 'Категорія складності робіт', 1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (12, 9, 1, 2, 2, 'Площа земельної ділянки, га', 0.5, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (13, 9, 1, 3, 3, 'Площа земельної ділянки, га', 0.5, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (14, 9, 4, 6, 4, 'Кількість земельних ділянок', 1, 1, NULL, NULL);
-- 13: valuation documentation; the area in hectares selects range 3
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (15, 13, 6, 0, 1, 'Категорія складності робіт', 1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (16, 13, 1, 7, 2, 'Площа земельної ділянки, га', 0.1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (17, 13, 1, 8, 3, 'Площа земельної ділянки, га', 0.1, 1, NULL, NULL);
INSERT INTO "ServiceParam" ("ID_ServiceParam", "ID_ServiceList", "ID_TypeParameter", "ID_TypeValue", "Number", "Name", "Default", "Divisor", "ListParam", "ID_Unit")
VALUES (18, 13, 4, 4, 4, 'Кількість земельних ділянок', 1, 1, NULL, NULL);

-- ---------------------------------------------------------------------------
-- Tables of values: category, parameter ranges, price A with its man-days,
-- price B with its man-days
-- ---------------------------------------------------------------------------
-- 4: per hectare; scale in "Parameter1" alone, so only that scale matches
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (1, 4, 1, 1, 1, 500, NULL, NULL, NULL, NULL, NULL, 2150, 1.4, 980, 0.7);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (2, 4, 2, 1, 2, 500, NULL, NULL, NULL, NULL, NULL, 2890, 1.9, 1270, 0.9);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (3, 4, 3, 1, 3, 500, NULL, NULL, NULL, NULL, NULL, 3760, 2.5, 1640, 1.2);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (4, 4, 4, 1, 1, 1000, NULL, NULL, NULL, NULL, NULL, 1180, 0.8, 560, 0.4);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (5, 4, 5, 1, 2, 1000, NULL, NULL, NULL, NULL, NULL, 1590, 1.05, 730, 0.5);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (6, 4, 6, 1, 3, 1000, NULL, NULL, NULL, NULL, NULL, 2070, 1.4, 950, 0.7);
-- 5: per boundary mark
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (7, 5, 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, 520, 0.3, 180, 0.12);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (8, 5, 2, NULL, 2, NULL, NULL, NULL, NULL, NULL, NULL, 640, 0.37, 210, 0.14);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (9, 5, 3, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL, 790, 0.45, 250, 0.17);
-- 8: by area in hectares (range 1); A per plot, B per additional copy
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (10, 8, 1, NULL, 1, 0, 0.5, NULL, NULL, NULL, NULL, 4200, 2.8, 350, 0.25);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (11, 8, 2, NULL, 1, 0.5, 2, NULL, NULL, NULL, NULL, 5600, 3.7, 350, 0.25);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (12, 8, 3, NULL, 1, 2, 10, NULL, NULL, NULL, NULL, 7900, 5.2, 350, 0.25);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (13, 8, 4, NULL, 2, 0, 0.5, NULL, NULL, NULL, NULL, 5300, 3.5, 350, 0.25);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (14, 8, 5, NULL, 2, 0.5, 2, NULL, NULL, NULL, NULL, 7000, 4.6, 350, 0.25);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (15, 8, 6, NULL, 2, 2, 10, NULL, NULL, NULL, NULL, 9800, 6.5, 350, 0.25);
-- 9: per plot, by area in hectares (range 2)
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (16, 9, 1, NULL, 1, NULL, NULL, 0, 1, NULL, NULL, 9800, 6.5, 1500, 1);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (17, 9, 2, NULL, 1, NULL, NULL, 1, 10, NULL, NULL, 12600, 8.4, 1500, 1);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (18, 9, 3, NULL, 2, NULL, NULL, 0, 1, NULL, NULL, 11800, 7.8, 1800, 1.2);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (19, 9, 4, NULL, 2, NULL, NULL, 1, 10, NULL, NULL, 15200, 10.1, 1800, 1.2);
-- 13: per plot, by area in hectares (range 3)
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (20, 13, 1, NULL, 1, NULL, NULL, NULL, NULL, 0, 1, 3600, 2.4, NULL, NULL);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (21, 13, 2, NULL, 1, NULL, NULL, NULL, NULL, 1, 10, 4900, 3.2, NULL, NULL);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (22, 13, 3, NULL, 2, NULL, NULL, NULL, NULL, 0, 1, 4500, 3, NULL, NULL);
INSERT INTO "ServiceTbl" ("ID_ServiceTbl", "ID_ServiceList", "Number", "ID_Unit", "ID_Category", "Parameter1", "Parameter2", "Parameter3", "Parameter4", "Parameter5", "Parameter6", A, "DaysA", B, "DaysB") VALUES (23, 13, 4, NULL, 2, NULL, NULL, NULL, NULL, 1, 10, 6100, 4, NULL, NULL);

-- ---------------------------------------------------------------------------
-- Notes. "ID_TypeCalc": 0 A and B, 1 A, 2 B, 3 sum, 4 text note (refines the
-- note whose "Number" is its "ID_Number"), 5 field work, 6 office work.
-- Comparisons: 0 =, 1 <>, 2 >, 3 <, 4 >= and <, 5 >= and <=, 6 > and <=,
-- 7 > and <, 8 >=. "Operator2" 0 joins condition 2 with "and", 1 with "or".
-- A formula has no coefficient (0); n and m are the values of conditions
-- 1 and 2, each divided by its divisor.
-- ---------------------------------------------------------------------------

-- 2: general provisions of collection 1. The field-work sum parameter is
-- filled by the calculation, which therefore runs a second pass.
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (1, 2, 1, 5, 'п. 1.5', 15, 'Вартість польових робіт', 3, 10000, NULL, 0, 1, 0.06, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на організацію і ліквідацію робіт за вартості польових робіт до 10 000 грн - 6 % вартості польових робіт.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (2, 2, 2, 5, 'п. 1.5', 15, 'Вартість польових робіт', 8, 10000, NULL, 0, 1, 0.045, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на організацію і ліквідацію робіт за вартості польових робіт 10 000 грн і більше - 4,5 % вартості польових робіт.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (3, 2, 3, 5, 'п. 1.6', 8, 'Відстань від бази до об''єкта робіт, км', 4, 0, 5, 3, 1, 0.05, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на внутрішній транспорт за відстані від бази до об''єкта робіт до 5 км - 5 % вартості польових робіт.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (4, 2, 4, 5, 'п. 1.6', 8, 'Відстань від бази до об''єкта робіт, км', 8, 5, NULL, 3, 1, 0, 0, '0.05+(n-5)*0.004', 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на внутрішній транспорт за відстані від бази до об''єкта робіт 5 км і більше - 5 % вартості польових робіт і додатково 0,4 % за кожен кілометр понад 5 км.');
-- a variable coefficient of the "sum" kind: the estimator types the amount
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (5, 2, 5, 3, 'п. 1.7', 16, 'Витрати на відрядження працівників', 8, 0, NULL, 0, 1, 0, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на відрядження працівників (добові, проживання, проїзд) визначаються розрахунком і зазначаються сумою в гривнях.');

-- 4: topographic survey
-- winter works OR woodland of 50 % and more: field work (A) x 1.2
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (6, 4, 1, 1, 'Прим. 1 до табл. 1', 10, 'Роботи в зимовий період', 0, 1, NULL, 0, 1, 1.2, 0, NULL, 1, 14, 8, 50, NULL, 0, 1, 1, 0, 0, NULL,
'Під час виконання польових робіт у зимовий період (з 15 листопада по 15 березня) або на території із залісеністю 50 % і більше до вартості польових робіт застосовується коефіцієнт 1,2.');
-- scale 1:500 AND built-up over 20 %: both prices x (1 + m/200)
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (7, 4, 2, 0, 'Прим. 2 до табл. 1', 7, 'Масштаб знімання', 0, 500, NULL, 500, 1, 0, 0, '1+m/200', 1, 13, 2, 20, NULL, 0, 1, 0, 0, 0, NULL,
'Під час знімання в масштабі 1:500 забудованої території (забудова понад 20 %) застосовується коефіцієнт К = 1 + m/200, де m - відсоток забудови території.');
-- small plots, over 0 and up to 1 ha
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (8, 4, 3, 0, 'Прим. 3 до табл. 1', 1, 'Площа земельної ділянки, га', 6, 0, 1, 1, 1, 1.25, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час знімання ділянок площею до 1 га включно застосовується коефіцієнт 1,25.');
-- text note refining note 1 for category III: 1.2 becomes 1 + 0.2*1.5
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (9, 4, 4, 4, 'Прим. 4 до табл. 1', 6, 'Категорія складності робіт', 8, 3, NULL, 0, 1, 1.5, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 1,
'Для робіт III категорії складності надбавку, передбачену приміткою 1, збільшують у 1,5 раза.');

-- 5: setting out boundaries
-- more than 10 marks: each mark over 10 at 0.8
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (10, 5, 1, 0, 'Прим. 1 до табл. 2', 5, 'Кількість межових знаків', 2, 10, NULL, 4, 1, 0, 0, '(10+(n-10)*0.8)/n', 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час винесення в натуру понад 10 межових знаків вартість кожного наступного знака визначається з коефіцієнтом 0,8.');
-- variable coefficient: the estimator chooses 1.1 to 1.3
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (11, 5, 2, 0, 'Прим. 2 до табл. 2', 11, 'Забудована територія', 0, 1, NULL, 0, 1, 1.2, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час виконання робіт на забудованій території застосовується коефіцієнт від 1,1 до 1,3, який визначає виконавець залежно від щільності забудови (за умовчанням 1,2).');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (12, 5, 3, 1, 'Прим. 3 до табл. 2', 10, 'Роботи в зимовий період', 0, 1, NULL, 0, 1, 1.15, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час виконання польових робіт у зимовий період до вартості польових робіт застосовується коефіцієнт 1,15.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (13, 5, 4, 0, 'Прим. 4 до табл. 2', 3, 'Периметр земельної ділянки, м', 2, 1000, NULL, 0, 1, 1.1, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Для ділянок з периметром понад 1000 м (прокладання додаткових ходів) застосовується коефіцієнт 1,1.');

-- 7: parent of the documentation sections (type 2): its note reaches the
-- lines of section 8
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (14, 7, 1, 0, 'п. 3.1', 12, 'Термінове виконання робіт', 1, 0, NULL, 0, 1, 1.5, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час виготовлення документації у скорочені строки на вимогу замовника застосовується коефіцієнт 1,5.');

-- 8: boundary documentation
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (15, 8, 1, 0, 'Прим. 1 до табл. 3', 4, 'Кількість земельних ділянок', 2, 1, NULL, 1, 1, 0, 0, '(1+(n-1)*0.7)/n', 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час виготовлення документації на кілька суміжних ділянок одного замовника вартість робіт щодо другої та кожної наступної ділянки визначається з коефіцієнтом 0,7.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (16, 8, 2, 2, 'Прим. 2 до табл. 3', 9, 'Кількість додаткових примірників документації', 7, 5, 20, 0, 1, 0.8, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Якщо додаткових примірників більше 5 і менше 20, до вартості їх виготовлення (графа В) застосовується коефіцієнт 0,8.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (17, 8, 3, 0, 'Прим. 3 до табл. 3', 2, 'Площа земельної ділянки, кв.м', 3, 500, NULL, 1000, 1, 0.9, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Для земельних ділянок площею менше 500 кв.м застосовується коефіцієнт 0,9.');

-- 9: land-allocation project
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (18, 9, 1, 0, 'Прим. 1 до табл. 4', 14, 'Залісеність території', 5, 30, 100, 0, 1, 1.1, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Для ділянок із залісеністю від 30 до 100 % застосовується коефіцієнт 1,1.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (19, 9, 2, 2, 'Прим. 2 до табл. 4', 18, 'Ділянка в межах населеного пункту', 0, 1, NULL, 0, 1, 1.25, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Для ділянок у межах населеного пункту вартість погодження проекту (графа В) визначається з коефіцієнтом 1,25.');

-- 11: general provisions of collection 2: the only note of its section and
-- without a condition value, so it applies to every line of the section
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (20, 11, 1, 6, 'п. 1.3', 17, 'Витрати на отримання вихідних даних', 8, NULL, NULL, 10, 1, 0, 0, 'n/100', 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Витрати на отримання вихідних даних - 10 % вартості камеральних робіт (відсоток може бути змінено за обґрунтуванням).');

-- 13: valuation documentation
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (21, 13, 1, 0, 'Прим. 1 до табл. 1', 18, 'Ділянка в межах населеного пункту', 0, 1, NULL, 0, 1, 1.2, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Для земельних ділянок у межах населених пунктів застосовується коефіцієнт 1,2.');
INSERT INTO "ServiceNote" ("ID_ServiceNote", "ID_ServiceList", "Number", "ID_TypeCalc", "NameTable", "ID_TypeParameter", "NameParameter", "ID_TypeValue", "ValueFrom", "ValueTo", "Default", "Divisor", "Kof", "ID_TypeKof", "Formula", "CountParameters", "ID_TypeParameter2", "ID_TypeValue2", "ValueFrom2", "ValueTo2", "Default2", "Divisor2", "Operator2", "Operator3", "Operator4", "ID_Number", "Name")
VALUES (22, 13, 2, 0, 'Прим. 2 до табл. 1', 4, 'Кількість земельних ділянок', 8, 5, NULL, 1, 1, 0.9, 0, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL,
'Під час виготовлення документації на 5 і більше земельних ділянок одного замовника застосовується коефіцієнт 0,9.');
